/*
 * Holds the transform reset, the delayed calls and the seeding of new generators. A delay is a
 * coroutine started on the source component; a seed is mixed from the run's seed and a counter.
 */
#include "base/HelpExtension.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

namespace {

// The parameters are taken by value so that they live in the coroutine frame across the wait.
engine::Routine DelayRoutine(float time, std::function<void()> callback) {
    co_await engine::WaitForSeconds{time};
    if (callback) callback();
}

engine::Routine DelayFrameRoutine(std::function<void()> callback) {
    co_await engine::NextFrame{};
    if (callback) callback();
}

// The SplitMix64 step: it scatters neighbouring inputs, so counters 1 and 2 lead to very different
// seeds.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

void HelpExtension::ResetTransform(engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalPosition({0, 0, 0});
    transform->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    transform->SetLocalScale({1, 1, 1});
}

void HelpExtension::Delay(engine::Component* source, float time, std::function<void()> callback) {
    engine::StartRoutine(source, DelayRoutine(time, std::move(callback)));
}

void HelpExtension::DelayFrame(engine::Component* source, std::function<void()> callback) {
    engine::StartRoutine(source, DelayFrameRoutine(std::move(callback)));
}

std::mt19937 HelpExtension::NewGenerator() {
    static std::atomic<uint64_t> counter{0};
    uint64_t seed = 0;
    if (engine::Engine* e = engine::Engine::TryGet()) seed = e->config().seed;
    // The atomic increment gives simultaneous callers different counter values; without an engine
    // the seed part is simply 0.
    uint64_t mixed = SplitMix(seed ^ SplitMix(counter.fetch_add(1) + 1));
    // mt19937 seeds from 32 bits, so the upper half is folded into the lower one first.
    return std::mt19937(static_cast<std::mt19937::result_type>(mixed ^ (mixed >> 32)));
}
