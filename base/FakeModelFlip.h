#pragma once
// Four model variants of one object (running clockwise, reversed, and the end pieces of each);
// one is shown at a time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class FakeModelFlip : public engine::Component {
public:
    FakeModelFlip() { SetTicks(kTickNone); }

    engine::Weak<engine::GameObject> ClockState;
    engine::Weak<engine::GameObject> ReverseState;
    engine::Weak<engine::GameObject> EndState;
    engine::Weak<engine::GameObject> EndReverseState;

    void SetClockState();
    void SetReversState();
    // Both end variants need EndState configured; without it they change nothing.
    void SetEndState();
    void SetEndReverseState();
};
