#pragma once
// Shared by the engine service tests: a temporary folder that cleans up after itself, and a
// recorder of engine log lines.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace tbtest {}  // namespace tbtest
