/*
 * Switches the model variants by activating one object and deactivating the others. The clockwise
 * and reversed setters treat the variants as two pairs, keyed on ClockState and EndState, and
 * leave a pair alone when its key object is missing.
 */
#include "base/FakeModelFlip.h"

#include "engine/core/GameObject.h"

namespace {
// An object that is unset or gone is skipped, so callers need not test each variant.
void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}
}  // namespace

void FakeModelFlip::SetClockState() {
    if (ClockState) {
        Show(ClockState, true);
        Show(ReverseState, false);
    }
    if (EndState) {
        Show(EndState, false);
        Show(EndReverseState, false);
    }
}

void FakeModelFlip::SetReversState() {
    if (ClockState) {
        Show(ClockState, false);
        Show(ReverseState, true);
    }
    if (EndState) {
        Show(EndState, false);
        Show(EndReverseState, false);
    }
}

void FakeModelFlip::SetEndState() {
    if (!EndState) return;
    Show(ClockState, false);
    Show(ReverseState, false);
    Show(EndState, true);
    Show(EndReverseState, false);
}

void FakeModelFlip::SetEndReverseState() {
    if (!EndState) return;
    Show(ClockState, false);
    Show(ReverseState, false);
    Show(EndState, false);
    Show(EndReverseState, true);
}
