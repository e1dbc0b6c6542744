#pragma once
// `tollbrook prefs ...`: inspect and edit the preference store of a data folder.
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine {

// args: list | get KEY | set KEY int|float|string VALUE | delete KEY | clear.
// Returns the exit code: 0 done, 1 `get` of an absent key (nothing printed), 2 bad arguments.
// Results go to out, complaints to err.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err);
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out);

// A value as the command prints it: floats in their shortest exact form.
std::string FormatPrefValue(const PrefEntry& entry);

}  // namespace engine
