#pragma once
// State for one run of the game. One engine is one run: the state is made on first use inside the
// running engine and dies with it, so every engine starts afresh and two engines in one process
// (as the tests make) never share it. Use it instead of a process static for anything a run
// changes: counters, registries, events, the instance a scene found.
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace engine {

template <class S>
class RunScoped {
public:
    // The state of the running engine; without one, a process-wide state that no engine sees.
    static S& Get() {
        if (Engine* e = Engine::TryGet()) return e->GetSystem<Holder>().state;
        return Outside();
    }
    // The state if it was made already; never makes one (for teardown paths).
    static S* Find() {
        Engine* e = Engine::TryGet();
        if (!e) return &Outside();
        Holder* h = e->FindSystem<Holder>();
        return h ? &h->state : nullptr;
    }

private:
    static S& Outside() {
        static S outside;
        return outside;
    }
    struct Holder : System {
        S state;
    };
};

// A static handle on a value of the running engine, for a class whose static member is meant
// per run. Tag tells the handles of one type apart; a Tag with a static kInitial gives the value
// each run starts with (T{} otherwise).
template <class T, class Tag>
class RunValue {
public:
    T& value() const { return RunScoped<Slot>::Get().value; }
    operator T() const { return value(); }
    RunValue& operator=(T v) {
        value() = std::move(v);
        return *this;
    }
    T operator++() { return ++value(); }
    friend bool operator==(const RunValue& a, const T& b) { return a.value() == b; }

private:
    static T Initial() {
        if constexpr (requires { Tag::kInitial; })
            return T(Tag::kInitial);
        else
            return T{};
    }
    struct Slot {
        T value = Initial();
    };
};

// A static event of the running engine: handlers added in one run are never raised in another,
// and a subscription made in a run ends with it at the latest.
template <class Tag, class... Args>
class RunEvent {
public:
    using Handler = typename Event<Args...>::Handler;
    void Add(Handler handler) { get().Add(std::move(handler)); }
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        return get().Subscribe(std::move(handler));
    }
    void Invoke(Args... args) const { get().Invoke(args...); }
    size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    Event<Args...>& get() const { return RunScoped<Slot>::Get().event; }

private:
    struct Slot {
        Event<Args...> event;
    };
};

}  // namespace engine
