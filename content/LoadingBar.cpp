#include "content/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace content {

void LoadingBar::Update() {
    engine::Slider* slider = progress.get();
    engine::RectTransform* rect = fill.get();
    if (!slider || !rect) return;
    const float dt = engine::Time::unscaledDeltaTime();
    elapsed_ += dt;
    // While nothing is reported the fill creeps toward a third; then it heads for the report.
    const float waiting = 0.34f * (1 - std::exp(-elapsed_ / 0.8f));
    const float goal = std::max(std::clamp(slider->normalizedValue(), 0.0f, 1.0f), waiting);
    shown_ = std::max(shown_, shown_ + (goal - shown_) * std::min(1.0f, dt * 8));
    if (goal > shown_ && goal - shown_ < 0.002f) shown_ = goal;
    rect->SetAnchorMax({shown_, 1});
}

}  // namespace content
