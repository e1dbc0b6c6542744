#pragma once
// Work that leaves the main thread where the platform has threads. The desktop runs it on a
// thread of its own (std::async). The web build has no threads (a page may be served without
// the headers that allow them), so there the work runs at once on the calling thread, the main
// loop's, and the future is ready when RunInBackground returns. Classes with a worker of their
// own ask kThreads and, without threads, do each piece of their worker's work where it is handed
// over.
#include <future>
#include <type_traits>
#include <utility>

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

template <class F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunInBackground(F&& work) {
    if constexpr (kThreads) {
        return std::async(std::launch::async, std::forward<F>(work));
    } else {
        std::packaged_task<std::invoke_result_t<std::decay_t<F>>()> task(std::forward<F>(work));
        auto done = task.get_future();
        task();
        return done;
    }
}

}  // namespace engine
