#pragma once
// The watch-video control of the lose panel. Showing the panel again makes the control pressable
// again, so a video that never reported back cannot leave it dead for the next loss.
#include "engine/core/Component.h"

namespace engine {
class Button;
}

class ContinueGame : public engine::Component {
public:
    ContinueGame() { SetTicks(kTickNone); }

    engine::Button* _buttonWatchAd = nullptr;

    void OnEnable() override;
    // Whether the watch-video button can be pressed.
    void EnableBtn(bool enable);
};
