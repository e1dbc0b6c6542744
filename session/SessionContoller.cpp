#include "session/SessionContoller.h"

#include "base/RunScoped.h"
#include "engine/core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "session/ApplicationStates.h"
#include "session/Clock.h"
#include "session/DateTracker.h"
#include "session/SessionLogger.h"

namespace SessionSystem {
namespace {

// Keys of entries that outlast the run; changing one abandons the count or day stored under it.
constexpr const char* kSessionAll = "SESSION_ALL";
constexpr const char* kSessionDay = "SESSION_DAY";
constexpr const char* kDayOfSession = "DAY_OF_SESSION";

struct SessionState {
    std::unique_ptr<IntervalTrackerController> _timeTracker;
    engine::Subscription _gamePause, _adShow;
    bool _inited = false;
    bool _incresedSession = false;
    bool _incresedPerDaySession = false;
    int NumberDay = 1;
};

SessionState& S() {
    return RunScoped<SessionState>::Get();
}

std::optional<DateTime> StoredDay() {
    const std::optional<std::string> stored = StoredDateText(kDayOfSession);
    if (!stored) return std::nullopt;
    const std::string& text = *stored;
    auto day = ParseInvariant(text);
    if (!day)
        engine::Log::Warning(std::string("Stored ") + kDayOfSession + " = '" + text +
                             "' cannot be read back; it counts as absent");
    return day;
}

void StoreDay(const DateTime& now) {
    engine::Prefs::SetString(kDayOfSession, FormatInvariant(now));
}

}  // namespace

void SessionContoller::Init() {
    SessionState& s = S();
    if (s._inited) return;
    ApplicationStates* states = ApplicationStates::Instance();
    if (!states) {
        engine::Log::Warning("SessionContoller.Init: the application states are gone");
        return;
    }
    s._gamePause = states->OnGamePauseStateChanged.Subscribe(&SessionContoller::OnGamePauseState);
    s._adShow = states->OnAdShowStateChanged.Subscribe(&SessionContoller::OnAdShowState);
    s._inited = true;
}

bool SessionContoller::IsInited() {
    return S()._inited;
}

IntervalTrackerController* SessionContoller::Tracker() {
    return S()._timeTracker.get();
}

void SessionContoller::StartTrackGamePlayEvent() {
    SessionLogger::LogRetentionEvent();
    SendEvent();
    SessionState& s = S();
    // A second call replaces the tracker, whose destructor cancels the old timer, while NumberDay
    // carries on from its value.
    s._timeTracker = std::make_unique<IntervalTrackerController>("sessionDay", true, true);
    s._timeTracker->OnInterval.Add([] {
        // Raised before the report, so the first completed interval sends 2, after the 1 sent at
        // the start.
        S().NumberDay = engine::SaturatingAdd(S().NumberDay, 1);
        SendEvent();
    });
    s._timeTracker->StartTrack();
}

int SessionContoller::SessionAll() {
    SessionState& s = S();
    // With 4 stored, the first call of the run stores and returns 5; later calls return 5 again.
    if (!s._incresedSession) {
        engine::Prefs::SetInt(kSessionAll,
                              engine::SaturatingAdd(engine::Prefs::GetInt(kSessionAll, 0), 1));
        s._incresedSession = true;
    }
    return engine::Prefs::GetInt(kSessionAll, 0);
}

int SessionContoller::SessionDay() {
    SessionState& s = S();
    const DateTime now = Clock::Current().Now();
    std::optional<DateTime> day = StoredDay();
    if (!day) {
        StoreDay(now);
        // A missing or unreadable day is taken as today, so the branch below adds this run to the
        // stored count instead of resetting it.
        day = now;
    }
    if (day->IsSameDay(now)) {
        if (!s._incresedPerDaySession) {
            s._incresedPerDaySession = true;
            engine::Prefs::SetInt(kSessionDay,
                                  engine::SaturatingAdd(engine::Prefs::GetInt(kSessionDay, 0), 1));
        }
    } else {
        // The day can also change in mid-run: a run begun at 23:55 that reports after midnight
        // becomes run 1 of the new day, and the flag keeps its next report from making it 2.
        StoreDay(now);
        engine::Prefs::SetInt(kSessionDay, 1);
        s._incresedPerDaySession = true;
    }
    return engine::Prefs::GetInt(kSessionDay, 1);
}

int SessionContoller::NumberDay() {
    return S().NumberDay;
}

void SessionContoller::SendEvent() {
    // The arguments in this order: the run is counted before the day.
    const int all = SessionAll();
    const int day = SessionDay();
    SessionLogger::LogTimeEvent(all, day, S().NumberDay);
}

void SessionContoller::PauseTracking() {
    if (auto* t = Tracker()) t->PauseTrack();
}

void SessionContoller::ResumeTracking() {
    if (auto* t = Tracker()) t->ResumeTrack();
}

void SessionContoller::StopTracking() {
    if (auto* t = Tracker()) t->StopTrack();
}

void SessionContoller::ForgetRun() {
    SessionState& s = S();
    if (s._timeTracker) s._timeTracker->StopTrack();
    s._timeTracker.reset();
}

void SessionContoller::OnGamePauseState(bool paused) {
    if (auto* t = Tracker()) t->OnTrackPause(paused);
}

void SessionContoller::OnAdShowState(bool state) {
    if (auto* t = Tracker()) t->OnAdsShown(state);
}

}  // namespace SessionSystem
