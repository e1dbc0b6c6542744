#include "engine/core/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace engine {
namespace {

std::unique_ptr<FrameStats>& Instance() {
    static std::unique_ptr<FrameStats> stats;
    return stats;
}

double Ms(FrameStats::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest-rank percentile of an unsorted copy.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[k];
}

nlohmann::json Spread(const std::vector<double>& v) {
    return {{"p50", Percentile(v, 0.50)},
            {"p95", Percentile(v, 0.95)},
            {"p99", Percentile(v, 0.99)},
            {"max", v.empty() ? 0.0 : *std::max_element(v.begin(), v.end())}};
}

const char* PhaseName(int p) {
    static const char* names[] = {"frame_start", "fixed_steps", "update", "render", "frame_end"};
    return names[p];
}

}  // namespace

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
        if (m.first == moment) return;
    s->moments_.emplace_back(moment, s->SinceLaunchMs(Clock::now()));
}

double FrameStats::SinceLaunchMs(Clock::time_point t) const {
    return Ms(t - launch_);
}

void FrameStats::BeginFrame() {
    const Clock::time_point now = Clock::now();
    if (!frames_.empty()) frames_.back().wholeMs = Ms(now - frameStart_);
    frameStart_ = phaseStart_ = now;
    current_ = Frame{};
    presentMs_ = 0;
}

void FrameStats::EndPhase(Phase phase) {
    const Clock::time_point now = Clock::now();
    current_.phaseMs[phase] += Ms(now - phaseStart_);
    phaseStart_ = now;
}

void FrameStats::Rendered(double submitMs, double wallMs, int drawCalls, int64_t triangles) {
    presentMs_ += std::max(0.0, wallMs - submitMs);
    current_.drawCalls = drawCalls;
    current_.triangles = triangles;
}

void FrameStats::EndFrame() {
    const Clock::time_point now = Clock::now();
    const double total = Ms(now - frameStart_);
    current_.ownMs = std::max(0.0, total - presentMs_);
    current_.phaseMs[kRender] = std::max(0.0, current_.phaseMs[kRender] - presentMs_);
    current_.wholeMs = total;  // until the next frame starts
    frames_.push_back(current_);
    if (frames_.size() == 1) Mark("first_frame");
}

std::string FrameStats::Json() const {
    nlohmann::json doc;
    nlohmann::json launch = nlohmann::json::object();
    for (const auto& [name, ms] : moments_) launch[name + "_ms"] = ms;
    doc["launch"] = launch;
    doc["frames"] = frames_.size();

    std::vector<double> own, whole, draws, triangles;
    nlohmann::json over = nlohmann::json::array();
    size_t overCount = 0;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        own.push_back(f.ownMs);
        whole.push_back(f.wholeMs);
        if (f.drawCalls >= 0) {
            draws.push_back(f.drawCalls);
            triangles.push_back(static_cast<double>(f.triangles));
        }
        if (f.ownMs > kBudgetMs) {
            ++overCount;
            if (over.size() < 50) {
                nlohmann::json phases;
                for (int p = 0; p < kPhases; ++p) phases[PhaseName(p)] = f.phaseMs[p];
                over.push_back({{"frame", i}, {"own_ms", f.ownMs}, {"phases_ms", phases}});
            }
        }
    }
    doc["own_work_ms"] = Spread(own);
    doc["whole_frame_ms"] = Spread(whole);
    doc["frames_over_budget"] = {{"budget_ms", kBudgetMs}, {"count", overCount}, {"frames", over}};
    doc["draw_calls"] = {
        {"median", Percentile(draws, 0.5)},
        {"max", draws.empty() ? 0.0 : *std::max_element(draws.begin(), draws.end())}};
    doc["triangles"] = {
        {"median", Percentile(triangles, 0.5)},
        {"max", triangles.empty() ? 0.0 : *std::max_element(triangles.begin(), triangles.end())}};
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    doc["peak_resident_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return doc.dump(2);
}

bool FrameStats::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Json() << "\n";
    out.close();
    if (!out) {
        Log::Error("Cannot write the stats file " + path);
        return false;
    }
    return true;
}

}  // namespace engine
