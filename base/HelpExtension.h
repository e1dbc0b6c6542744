#pragma once
// Small helpers: transform reset, delayed calls on a component, random picks from a list.
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Uniform.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

class HelpExtension {
public:
    // Local position 0, no local rotation, local scale 1.
    static void ResetTransform(engine::Transform* transform);
    // On source, waits time seconds of game time, then calls callback (skipped when empty).
    static void Delay(engine::Component* source, float time, std::function<void()> callback);
    // On source, waits one frame, then calls callback.
    static void DelayFrame(engine::Component* source, std::function<void()> callback);

    // An element at a random index, from the engine's generator.
    template <class T>
    static const T& RandomItem(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    // The same, from a generator made for this call.
    template <class T>
    static const T& RandomItemNext(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
        std::mt19937 generator = NewGenerator();
        return list[engine::UniformInt<size_t>(generator, 0, list.size() - 1)];
    }
    // Removes the element at a random index (engine generator) and answers it.
    template <class T>
    static T RemoveRandom(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot remove a random item from an empty list");
        auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
        T item = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }

    // A fresh general-purpose generator. Each one gets its own seed, drawn from the run's seed
    // and a counter, so runs repeat for a given --seed without touching the engine's stream.
    static std::mt19937 NewGenerator();
};
