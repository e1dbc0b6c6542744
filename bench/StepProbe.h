#pragma once
// Measures every fixed step of a running engine (Engine::SetFixedStepObserver): its FixedUpdates,
// the physics step with its contact hooks, and the starts of what the step made. Each step is
// timed; its instructions are counted too where the machine offers a counter (perf events:
// check `perf stat -e instructions true`), and under callgrind a step can be dumped on its own:
//   valgrind --tool=callgrind --dump-line=no --callgrind-out-file=DIR/steps BENCH --callgrind-steps
// writes one file a step (DIR/steps.N, its "summary:" line the step's instructions);
// bench/callgrind-steps runs that and sums it up.
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TB_CALLGRIND_ZERO() CALLGRIND_ZERO_STATS
#define TB_CALLGRIND_DUMP() CALLGRIND_DUMP_STATS_AT("fixed step")
#else
#define TB_CALLGRIND_ZERO() ((void)0)
#define TB_CALLGRIND_DUMP() ((void)0)
#endif

#include "engine/core/Engine.h"

namespace benchgame {

// The calling thread's instructions in user space, where the machine counts them.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (fd_ >= 0 && Read() < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return fd_ >= 0; }
    // Instructions so far; -1 without a counter.
    int64_t Read() const {
        int64_t n = 0;
        if (fd_ < 0 || read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return -1;
        return n;
    }

private:
    int fd_ = -1;
};

// The step probe: an observer of the fixed steps, and a system that marks where the game's
// logic ends and the physics step begins.
class StepProbe : public engine::System {
public:
    struct Step {
        double seconds = 0;         // the whole step
        double logicSeconds = 0;    // up to the physics step
        int64_t instructions = -1;  // -1: no counter
    };

    // Adds the probe to a running engine; it lives as long as the engine.
    static StepProbe& Install(engine::Engine& engine) {
        auto probe = std::make_unique<StepProbe>();
        StepProbe* p = probe.get();
        engine.AddSystem(std::move(probe));
        engine.SetFixedStepObserver([p](bool before) {
            if (before)
                p->Begin();
            else
                p->End();
        });
        return *p;
    }

    // Before every other fixed-step system: what came before is game logic.
    int order() const override { return -(1 << 20); }
    void OnFixedStep() override { mid_ = Clock::now(); }

    bool countsInstructions() const { return counter_.available(); }
    // From now on, one callgrind dump a step (a no-op unless under callgrind).
    void DumpStepsToCallgrind(bool on) { callgrind_ = on; }

    // Every step measured so far.
    std::vector<Step> steps;

private:
    using Clock = std::chrono::steady_clock;
    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

    void Begin() {
        startInstructions_ = counter_.Read();
        if (callgrind_) TB_CALLGRIND_ZERO();
        start_ = mid_ = Clock::now();
    }
    void End() {
        const auto end = Clock::now();
        if (callgrind_) TB_CALLGRIND_DUMP();
        const int64_t n = counter_.Read();
        Step s;
        s.seconds = Seconds(end - start_);
        s.logicSeconds = Seconds(mid_ - start_);
        s.instructions = n >= 0 && startInstructions_ >= 0 ? n - startInstructions_ : -1;
        steps.push_back(s);
    }

    InstructionCounter counter_;
    bool callgrind_ = false;
    Clock::time_point start_{}, mid_{};
    int64_t startInstructions_ = -1;
};

// Takes --callgrind-steps (one callgrind dump a measured step) out of the arguments before the
// benchmark library reads them; true when it was there.
inline bool TakeCallgrindStepsFlag(int& argc, char** argv) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind-steps") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

// A benchmark program's main: takes --callgrind-steps into callgrindSteps, then runs the
// benchmarks the other arguments name.
inline int RunBenchmarks(int argc, char** argv, bool& callgrindSteps) {
    callgrindSteps = TakeCallgrindStepsFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The q-quantile (0..1, nearest rank) of a list of values.
inline double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

}  // namespace benchgame
