#pragma once
// The `prefs` command of a program on the engine (`<program> prefs ...`): inspect and edit the
// preference store of a data folder.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine {

// args: list | get KEY | set KEY int|float|string VALUE | delete KEY | clear.
// Returns the exit code: 0 done, 1 `get` of an absent key (nothing printed), 2 bad arguments, a
// set that would change the type of a stored key (unless force), or a store that cannot be
// written, 3 a data folder that cannot be used or a store that is damaged, unreadable or not a
// preference store (reported, left as it is), 4 a change asked while a running game holds the
// data folder. Results go to out, complaints to err. Only a change opens the store for writing.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err, bool force = false);
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out);

// A value as the command prints it: floats in their shortest exact form.
std::string FormatPrefValue(const PrefEntry& entry);
// Text for one field of a listing line: backslash, tab, newline and other control characters
// escaped, so that every entry stays on one line.
std::string EscapeListField(std::string_view text);

}  // namespace engine
