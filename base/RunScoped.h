#pragma once
// The shell's static services keep their state for one run in the engine's per-run scope.
#include "engine/core/RunScoped.h"

using engine::RunScoped;
