#pragma once
// A multicast handler list that may be changed from any thread. A raise takes the current list
// once and calls that snapshot: a handler removed on the raising thread meanwhile does not run,
// one removed on another thread may still get that one event. The list starts with one
// do-nothing handler, as every hub of the ad layer does. Subscriptions are engine::Subscription.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace AdsSystem {

template <class... Args>
class SharedEvent {
public:
    using Handler = std::function<void(Args...)>;

    SharedEvent() : _core(std::make_shared<Core>()) {
        Add([](Args...) {});
    }

    // For the event's life.
    void Add(Handler handler) { _core->Insert(std::move(handler)); }
    // For the life of the returned subscription.
    [[nodiscard]] engine::Subscription Subscribe(Handler handler) {
        return engine::Subscription(_core, _core->Insert(std::move(handler)));
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = _core->Snapshot();
        for (const std::shared_ptr<Slot>& s : *list)
            if (s->live && s->handler) s->handler(args...);
    }

    size_t size() const { return _core->Snapshot()->size(); }

private:
    struct Slot : engine::detail::HandlerSlot {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<Slot>>;

    struct Core : engine::detail::HandlerList {
        mutable std::mutex mutex;
        std::shared_ptr<const List> list = std::make_shared<const List>();

        std::shared_ptr<Slot> Insert(Handler handler) {
            auto slot = std::make_shared<Slot>(std::move(handler));
            std::lock_guard lock(mutex);
            auto next = std::make_shared<List>(*list);
            next->push_back(slot);
            list = std::move(next);
            return slot;
        }
        void Drop(const engine::detail::HandlerSlot* slot) override {
            std::lock_guard lock(mutex);
            auto next = std::make_shared<List>(*list);
            std::erase_if(*next,
                          [slot](const std::shared_ptr<Slot>& s) { return s.get() == slot; });
            list = std::move(next);
        }
        std::shared_ptr<const List> Snapshot() const {
            std::lock_guard lock(mutex);
            return list;
        }
    };

    std::shared_ptr<Core> _core;
};

}  // namespace AdsSystem
