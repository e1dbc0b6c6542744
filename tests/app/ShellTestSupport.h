#pragma once
// Shared by the app shell, session and rate-us tests: a headless engine on its virtual clock with
// a real preference store in a temporary folder, a recorder of engine log lines, and a clock for
// the session code that follows the engine's real time from a chosen local date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "session/Clock.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace shelltest {

using TempDir = tbtest::TempDir;

// Log lines stamped with the game time they came at.
class LogRecorder : public tbtest::LogRecorder {
public:
    LogRecorder() : tbtest::LogRecorder(&engine::Time::timeAsDouble) {}
};

// Local time = a chosen start plus the engine's real seconds, in a zone with a fixed offset.
class EngineClock : public SessionSystem::Clock {
public:
    EngineClock(SessionSystem::DateTime localStart, int offsetMinutes)
        : offset_(int64_t{offsetMinutes} * 60 * SessionSystem::DateTime::kTicksPerSecond),
          utcStart_(localStart.ticks - offset_.count()) {}

    SessionSystem::DateTime UtcNow() const override {
        const auto real = static_cast<int64_t>(engine::Time::unscaledTimeAsDouble() *
                                               SessionSystem::DateTime::kTicksPerSecond);
        return {utcStart_ + shift_ + real, SessionSystem::DateTimeKind::Utc};
    }
    SessionSystem::TimeSpan UtcOffsetAtUtc(int64_t) const override { return offset_; }
    SessionSystem::TimeSpan UtcOffsetAtLocal(int64_t) const override { return offset_; }

    void Advance(SessionSystem::TimeSpan span) { shift_ += span.count(); }

private:
    SessionSystem::TimeSpan offset_;
    int64_t utcStart_;
    int64_t shift_ = 0;
};

inline SessionSystem::DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *SessionSystem::DateTime::FromParts(y, mo, d, h, mi, s,
                                               SessionSystem::DateTimeKind::Local);
}

// One run of the game: an engine (headless, virtual clock) over the store in dataDir.
class Run {
public:
    explicit Run(const std::string& dataDir, double frameTime = 1.0 / 60.0) {
        engine::Prefs::Open(dataDir);
        engine::EngineConfig config;
        config.virtualClock = true;
        config.frameTime = frameTime;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    ~Run() {
        engine_.reset();
        engine::Prefs::Close();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    engine::Engine& engine() { return *engine_; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }
    // Frames until game time has reached t seconds.
    void RunUntil(double t) {
        while (engine::Time::timeAsDouble() < t - 1e-9) engine_->Step();
    }
    void RunFor(double seconds) { RunUntil(engine::Time::timeAsDouble() + seconds); }
    // Frames until real time has advanced by seconds (game time may stand still).
    void RunRealFor(double seconds) {
        const double until = engine::Time::unscaledTimeAsDouble() + seconds;
        while (engine::Time::unscaledTimeAsDouble() < until - 1e-9) engine_->Step();
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

// Installs a clock for the session code for the lifetime of the guard.
class ClockGuard {
public:
    explicit ClockGuard(std::shared_ptr<EngineClock> clock) : clock_(std::move(clock)) {
        SessionSystem::Clock::Set(clock_);
    }
    ~ClockGuard() { SessionSystem::Clock::Set(nullptr); }
    EngineClock& operator*() { return *clock_; }
    EngineClock* operator->() { return clock_.get(); }

private:
    std::shared_ptr<EngineClock> clock_;
};

}  // namespace shelltest
