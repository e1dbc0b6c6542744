#pragma once
// The engine's own timings for `--stats`: real time from launch to the first frame and to named
// moments (the game marks its menu), each frame's phases and whole length, the renderer's share
// (submission apart from presenting) with its draw calls and triangles, and the peak resident
// memory. Real time throughout, also when the game clock is virtual. Off unless enabled.
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;
    // The phases of a frame, as the engine runs them.
    enum Phase : uint8_t { kFrameStart, kFixedSteps, kUpdate, kRender, kFrameEnd, kPhases };
    static constexpr double kBudgetMs = 1000.0 / 60.0;

    // Starts collecting; `launch` is where launch times count from.
    static void Enable(Clock::time_point launch);
    static void Disable();
    // Null unless enabled.
    static FrameStats* Current();
    // Notes the first time a moment is reached (later calls keep the first).
    static void Mark(const std::string& moment);

    // Called by the engine around each frame and between its phases.
    void BeginFrame();
    void EndPhase(Phase phase);
    void EndFrame();
    // Called by the renderer once per rendered frame: building and issuing (our own work), the
    // whole of it with presenting, and what was drawn.
    void Rendered(double submitMs, double wallMs, int drawCalls, int64_t triangles);

    // The document `--stats` writes.
    std::string Json() const;
    bool Write(const std::string& path) const;

    size_t frames() const { return frames_.size(); }

private:
    struct Frame {
        double phaseMs[kPhases] = {};
        double ownMs = 0;    // the frame less presenting
        double wholeMs = 0;  // from this frame's start to the next one's
        int drawCalls = -1;  // -1: nothing rendered
        int64_t triangles = 0;
    };
    explicit FrameStats(Clock::time_point launch) : launch_(launch) {}
    double SinceLaunchMs(Clock::time_point t) const;

    Clock::time_point launch_;
    Clock::time_point frameStart_{}, phaseStart_{};
    Frame current_;
    double presentMs_ = 0;
    std::vector<Frame> frames_;
    std::vector<std::pair<std::string, double>> moments_;
};

}  // namespace engine
