#pragma once
// Runs the prefs inspector on a folder, as the command line does, and keeps what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefsCommand.h"

namespace prefstest {

struct CommandResult {
    int code;
    std::string out, err;
};

inline CommandResult RunPrefsCommand(const std::vector<std::string>& args, const std::string& dir,
                                     bool force = false) {
    std::ostringstream out, err;
    const int code = engine::RunPrefsCommand(args, dir, out, err, force);
    return {code, out.str(), err.str()};
}

}  // namespace prefstest
