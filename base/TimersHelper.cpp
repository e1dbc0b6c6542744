/*
 * Runs callbacks after a wait, as routines on this component. Keyed timers keep their handle in
 * _timers so that they can be stopped; plain delayed calls keep none.
 */
#include "base/TimersHelper.h"

#include <utility>

engine::Routine TimersHelper::Wait(float seconds, std::function<void()> callback) {
    co_await engine::WaitForSeconds{seconds};
    if (callback) callback();
}

void TimersHelper::DelayedCall(float time, std::function<void()> callback) {
    engine::StartRoutine(this, Wait(time, std::move(callback)));
}

void TimersHelper::StartTimer(const std::string& key, int time, std::function<void()> callback) {
    // Ends an earlier timer under this key, so its callback does not fire beside the new one.
    StopTimer(key);
    _timers[key] = engine::StartRoutine(this, Wait(static_cast<float>(time), std::move(callback)));
}

void TimersHelper::StopTimer(const std::string& key) {
    auto it = _timers.find(key);
    // The stopped handle stays in the map until StartTimer overwrites it; an unknown key is
    // ignored.
    if (it != _timers.end()) it->second.Stop();
}
