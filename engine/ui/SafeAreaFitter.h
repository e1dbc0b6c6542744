#pragma once
// Keeps its rectangle on the part of its parent that the screen's safe insets leave free (the
// parent is meant to be a root canvas, which covers the screen). The HUD and the panels live
// under one, so notches and system bars never cover a control.
#include "engine/core/Component.h"
#include "engine/render/Screen.h"

namespace engine {

class SafeAreaFitter : public Component {
public:
    SafeAreaFitter() { SetTicks(kTickUpdate); }

    void Awake() override { Fit(); }
    // Insets may change while the game runs (a rotation, a setting).
    void Update() override { Fit(); }
    void Fit();

private:
    Screen::Insets applied_{-1, -1, -1, -1};
};

}  // namespace engine
