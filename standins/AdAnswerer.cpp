#include "standins/AdAnswerer.h"

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "standins/AdStandinHub.h"

namespace standins {

bool AdAnswerer::Answer() {
    engine::Engine* eng = engine::Engine::TryGet();
    AdStandinHub* hub = eng ? eng->FindSystem<AdStandinHub>() : nullptr;
    const double now = engine::Time::unscaledTimeAsDouble();
    if (!hub || !hub->Screen().showing) {
        if (seenAt_ >= 0 || wasShowing_) closedAt_ = now;
        seenAt_ = -1;
        shownAt_ = -1;
        wasShowing_ = false;
        // What the ad leads to (a continue, a reward) takes a moment to show: a player waits
        // for it rather than pressing what the ad had covered.
        return closedAt_ >= 0 && now - closedAt_ < kAfterClose;
    }
    wasShowing_ = true;
    if (shownAt_ < 0) shownAt_ = now;
    const AdStandinHub::ScreenState& screen = hub->Screen();
    engine::GameObject* close = hub->CloseControl();
    const bool leaves = skipAfter_ >= 0 && now - shownAt_ >= skipAfter_;
    const bool ready = close && (!screen.rewarded || screen.finished || leaves);
    if (!ready) {
        seenAt_ = -1;
        return true;
    }
    if (seenAt_ < 0) seenAt_ = now;
    const int64_t frame = engine::Time::frameCount();
    // One tap, then wait for the screen to go; a tap that missed is repeated a beat later.
    if (now - seenAt_ >= kReaction && frame > lastTapFrame_ + 30) {
        if (auto* rect = close->GetComponent<engine::RectTransform>()) {
            const engine::Vec2 at = rect->screenRect().center();
            auto& script = eng->GetSystem<engine::ScriptedInput>();
            script.MoveAtFrame(frame, at);
            script.TapAtFrame(frame, at);
            lastTapFrame_ = frame;
            ++closes_;
        }
    }
    return true;
}

}  // namespace standins
