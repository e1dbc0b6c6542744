#pragma once
// The fill the player sees on the loading bar. The scene load reports its progress in one or two
// steps, so a fill that followed it would jump from empty to full: this one creeps forward while
// the start-up waits, and eases toward the reported progress, never back.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace content {

class LoadingBar : public engine::Component {
public:
    LoadingBar() { SetTicks(kTickUpdate); }
    engine::Weak<engine::Slider> progress;
    engine::Weak<engine::RectTransform> fill;
    void Update() override;
    float shown() const { return shown_; }

private:
    float shown_ = 0;
    float elapsed_ = 0;
};

}  // namespace content
