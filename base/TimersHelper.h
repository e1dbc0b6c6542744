#pragma once
// Delayed calls and keyed timers in game time, so a time scale of 0 holds them. Starting a timer
// under a key that is in use stops the earlier one: only the newest callback fires.
#include <functional>
#include <map>
#include <string>

#include "base/CrossSceneSingelton.h"
#include "engine/routine/Routine.h"

class TimersHelper : public CrossSceneSingelton<TimersHelper> {
public:
    TimersHelper() { SetTicks(kTickNone); }

    // Calls back after `time` game seconds; cannot be stopped.
    void DelayedCall(float time, std::function<void()> callback);
    // Calls back after `time` whole game seconds unless stopped or restarted under the same key.
    void StartTimer(const std::string& key, int time, std::function<void()> callback);
    void StopTimer(const std::string& key);

private:
    static engine::Routine Wait(float seconds, std::function<void()> callback);

    // Finished and stopped timers stay until their key is started again.
    std::map<std::string, engine::RoutineHandle> _timers;
};
