/*
 * Collects frame timings in one process-wide collector and turns them into a JSON report. Enable
 * installs the collector, and until then Current returns null and Mark does nothing. Each frame
 * runs BeginFrame, then EndPhase after each phase, with Rendered somewhere before EndFrame,
 * because they share frameStart_, phaseStart_, current_ and presentMs_. EndFrame takes presenting
 * out of the frame's time and feeds the Spread histograms, from which Json reads its percentiles.
 */
#include "engine/core/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Returned by reference so that Enable and Disable can replace the collector; it holds null until
// the first Enable.
std::unique_ptr<FrameStats>& Instance() {
    static std::unique_ptr<FrameStats> stats;
    return stats;
}

double Ms(FrameStats::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The smallest value binned (below it everything shares the first bin, with 0) and the bins'
// width as a ratio.
constexpr double kLowest = 1e-4;
constexpr double kRatio = 1.01;
constexpr size_t kBins = 3100;  // up to about 1e9

nlohmann::json Summary(const FrameStats::Spread& v) {
    return {{"p50", v.Percentile(0.50)},
            {"p95", v.Percentile(0.95)},
            {"p99", v.Percentile(0.99)},
            {"max", v.max()}};
}

// The order must match the Phase enum, and p must lie in 0..kPhases-1.
const char* PhaseName(int p) {
    static const char* names[] = {"frame_start", "fixed_steps", "update", "render", "frame_end"};
    return names[p];
}

}  // namespace

// Bin 0 takes what lies below kLowest, and the others grow by kRatio. For 16.0, log(160000) /
// log(1.01) is about 1204.3, so it lands in bin 1205. Larger values than the last bin covers share
// that bin.
void FrameStats::Spread::Add(double value) {
    size_t bin = 0;
    if (value >= kLowest) {
        const double steps = std::log(value / kLowest) / std::log(kRatio);
        bin = std::min(kBins - 1, static_cast<size_t>(steps) + 1);
    }
    // Bins are made only up to the highest one used, so small values keep the list short.
    if (bin >= bins_.size()) bins_.resize(bin + 1);
    Bin& b = bins_[bin];
    // An empty bin takes the value as it is, since its initial 0 would otherwise win every min.
    b.seen = b.count ? std::min(b.seen, value) : value;
    ++b.count;
    max_ = count_ ? std::max(max_, value) : value;
    ++count_;
}

double FrameStats::Spread::Percentile(double p) const {
    if (count_ == 0) return 0;
    // A zero-based rank, rounded to nearest: with 10 values, p = 0.95 gives 8.55 + 0.5, cut to 9,
    // the largest.
    const auto rank = std::min<uint64_t>(
        count_ - 1, static_cast<uint64_t>(p * static_cast<double>(count_ - 1) + 0.5));
    uint64_t below = 0;
    for (const Bin& b : bins_) {
        below += b.count;
        // The first bin whose running count passes the rank holds the wanted value; its smallest
        // value stands for it.
        if (below > rank) return b.seen;
    }
    return max_;
}

// Enabling again discards the earlier collector with its data, so a pointer kept from Current does
// not outlive this call.
void FrameStats::Enable(Clock::time_point launch) {
    Instance().reset(new FrameStats(launch));
}

void FrameStats::Disable() {
    Instance().reset();
}

FrameStats* FrameStats::Current() {
    return Instance().get();
}

void FrameStats::Mark(const std::string& moment) {
    FrameStats* s = Current();
    if (!s) return;
    for (const auto& m : s->moments_)
        if (m.name == moment) return;
    // frames_ counts ended frames only, so a moment marked during the first frame records 0.
    s->moments_.push_back({moment, s->SinceLaunchMs(Clock::now()), s->frames_, s->overBudget_});
}

double FrameStats::SinceLaunchMs(Clock::time_point t) const {
    return Ms(t - launch_);
}

void FrameStats::BeginFrame() {
    const Clock::time_point now = Clock::now();
    // The frame before lasted until now.
    if (frames_ > 0) whole_.Add(Ms(now - frameStart_));
    // One clock reading starts both the frame and its first phase, so no time falls between them.
    frameStart_ = phaseStart_ = now;
    current_ = Frame{};
    presentMs_ = 0;
}

void FrameStats::EndPhase(Phase phase) {
    const Clock::time_point now = Clock::now();
    // Adds up, so a phase ended more than once in a frame keeps its whole time.
    current_.phaseMs[phase] += Ms(now - phaseStart_);
    phaseStart_ = now;
}

void FrameStats::Rendered(double submitMs, double wallMs, int drawCalls, int64_t triangles) {
    // Presenting time accumulates until EndFrame subtracts it, while the draw figures below keep
    // only the last call's values.
    presentMs_ += std::max(0.0, wallMs - submitMs);
    current_.drawCalls = drawCalls;
    current_.triangles = triangles;
}

void FrameStats::EndFrame() {
    const Clock::time_point now = Clock::now();
    const double total = Ms(now - frameStart_);
    // A 20 ms frame with 6 ms of presenting has 14 ms of its own work and stays within the budget
    // of about 16.7 ms.
    current_.ownMs = std::max(0.0, total - presentMs_);
    current_.phaseMs[kRender] = std::max(0.0, current_.phaseMs[kRender] - presentMs_);
    own_.Add(current_.ownMs);
    lastTotalMs_ = total;
    // Frames that rendered nothing still hold -1 and are left out, so they do not pull the medians
    // down.
    if (current_.drawCalls >= 0) {
        draws_.Add(current_.drawCalls);
        triangles_.Add(static_cast<double>(current_.triangles));
    }
    if (current_.ownMs > kBudgetMs) {
        // Stored before frames_ is incremented, so the first frame is number 0.
        if (slow_.size() < kKeptSlowFrames) slow_.push_back({frames_, current_});
        ++overBudget_;
    }
    ++frames_;
    // Comes after both counters are updated, so the moment includes the first frame itself.
    if (frames_ == 1) Mark("first_frame");
}

std::string FrameStats::Json() const {
    nlohmann::json doc;
    nlohmann::json launch = nlohmann::json::object();
    for (const auto& m : moments_) {
        launch[m.name + "_ms"] = m.ms;
        launch[m.name + "_frames"] = m.frames;
        launch[m.name + "_frames_over_budget"] = m.overBudget;
    }
    // Where launch times count from, on the steady clock every process shares (a benchmark that
    // started the program tells the time before its main() from it).
    launch["from_steady_ns"] =
        std::chrono::duration_cast<std::chrono::nanoseconds>(launch_.time_since_epoch()).count();
    doc["launch"] = launch;
    doc["frames"] = frames_;
    doc["own_work_ms"] = Summary(own_);
    // The last frame has no next one to end it: it counts until its own end.
    Spread whole = whole_;
    if (frames_ > 0) whole.Add(lastTotalMs_);
    doc["whole_frame_ms"] = Summary(whole);
    nlohmann::json over = nlohmann::json::array();
    for (const Slow& s : slow_) {
        nlohmann::json phases;
        for (int p = 0; p < kPhases; ++p) phases[PhaseName(p)] = s.f.phaseMs[p];
        over.push_back({{"frame", s.frame}, {"own_ms", s.f.ownMs}, {"phases_ms", phases}});
    }
    doc["frames_over_budget"] = {
        {"budget_ms", kBudgetMs}, {"count", overBudget_}, {"frames", over}};
    doc["draw_calls"] = {{"median", draws_.Percentile(0.5)}, {"max", draws_.max()}};
    doc["triangles"] = {{"median", triangles_.Percentile(0.5)}, {"max", triangles_.max()}};
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB: 204800 becomes 200 MiB.
    doc["peak_resident_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return doc.dump(2);
}

bool FrameStats::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Json() << "\n";
    out.close();
    // Tested after close, which flushes the buffer, so a failure in that last write is reported
    // too.
    if (!out) {
        Log::Error("Cannot write the stats file " + path);
        return false;
    }
    return true;
}

}  // namespace engine
