#pragma once
// The first scene, "AppPreLoading": the pre-loading screen (a full-screen panel with the title
// and a progress bar from 0 to 100) and the start-up component, set to load the scene "Game".

#include "engine/core/Math.h"

namespace content {
// The screen's backdrop; the window shows it alone before the first UI frame, too.
inline constexpr engine::Color kPreLoadingBackdrop{0.05f, 0.07f, 0.12f, 1};
}  // namespace content

// Registers the scene's builder with the scene service (harmless to repeat).
void RegisterAppPreLoadingScene();
