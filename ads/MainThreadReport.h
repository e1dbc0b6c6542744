#pragma once
// Ad SDKs report on their own threads. An adapter wraps each report so that it runs on the main
// thread, at the next frame start, and only while the adapter is still alive: no state changes,
// callbacks or log lines happen off the main thread, and nothing reaches an adapter that has gone.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Engine.h"

namespace AdsSystem {

// alive: checked on the main thread just before fn runs.
template <class Alive, class... Args>
std::function<void(Args...)> OnMainThread(Alive alive, std::function<void(Args...)> fn) {
    engine::Engine* target = engine::Engine::TryGet();
    return [target, alive = std::move(alive), fn = std::move(fn)](Args... args) {
        if (!target) return;
        target->Post([alive, fn, args...] {
            if (alive()) fn(args...);
        });
    };
}

// The two report shapes the adapters connect.
inline std::function<void()> Main(std::function<bool()> alive, std::function<void()> fn) {
    return OnMainThread<std::function<bool()>>(std::move(alive), std::move(fn));
}
inline std::function<void(const std::string&)> MainText(std::function<bool()> alive,
                                                        std::function<void(std::string)> fn) {
    auto posted = OnMainThread<std::function<bool()>, std::string>(std::move(alive), std::move(fn));
    return [posted](const std::string& text) { posted(text); };
}

}  // namespace AdsSystem
