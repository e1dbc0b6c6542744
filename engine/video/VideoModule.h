#pragma once
// Finds and loads the FFmpeg module (see VideoBackend.h): beside the running program first, then
// in its installed prefix (<prefix>/bin/program, <prefix>/lib/<file name>/). Each module file is
// loaded at most once per process, from whichever decoder worker asks first; it stays loaded to the
// end of the process.
#include <string>

#include "engine/video/VideoBackend.h"

namespace engine::video {

// The module's entry table, or null with the reason (naming the module file) in error.
const Backend* LoadBackend(std::string& error);

// For tests: load this module file from now on instead (empty: the usual places).
void SetModulePath(std::string path);

}  // namespace engine::video
