#pragma once
// The engine's own timings for `--stats`: real time from launch to the first frame and to named
// moments (the game marks its menu), with the frames run and those over budget by then; spreads
// of each frame's own work and whole length, the renderer's share (submission apart from
// presenting) with its draw calls and triangles, the first frames over budget with their
// phases, and the peak resident memory. Real time throughout, also when the game clock is
// virtual. Off unless enabled. What it keeps is bounded whatever the length of the run: each
// spread is a histogram of 1 % wide bins.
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

    uint64_t frames() const { return frames_; }
    // The frames over budget kept with their phases; later ones are only counted.
    static constexpr size_t kKeptSlowFrames = 50;

    // Values summed up in bins 1 % wide (with one for 0 and below): a percentile is a value
    // seen within 1 % of the exact one, a whole number below 100 exactly that number. Bounded.
    class Spread {
    public:
        void Add(double value);
        uint64_t count() const { return count_; }
        double max() const { return count_ ? max_ : 0; }
        // Nearest rank.
        double Percentile(double p) const;

    private:
        struct Bin {
            uint32_t count = 0;
            double seen = 0;  // the smallest value it holds
        };
        std::vector<Bin> bins_;
        uint64_t count_ = 0;
        double max_ = 0;
    };

private:
    struct Frame {
        double phaseMs[kPhases] = {};
        double ownMs = 0;    // the frame less presenting
        int drawCalls = -1;  // -1: nothing rendered
        int64_t triangles = 0;
    };
    struct Moment {
        std::string name;
        double ms;
        uint64_t frames, overBudget;  // by then
    };
    struct Slow {
        uint64_t frame;
        Frame f;
    };
    explicit FrameStats(Clock::time_point launch) : launch_(launch) {}
    double SinceLaunchMs(Clock::time_point t) const;

    Clock::time_point launch_;
    Clock::time_point frameStart_{}, phaseStart_{};
    Frame current_;
    double presentMs_ = 0;
    double lastTotalMs_ = 0;
    uint64_t frames_ = 0, overBudget_ = 0;
    Spread own_, whole_, draws_, triangles_;
    std::vector<Slow> slow_;
    std::vector<Moment> moments_;
};

}  // namespace engine
