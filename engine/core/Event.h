#pragma once
// A multicast list of handlers, raised in the order they were added. A handler added while the
// event is being raised takes effect from the next raise; one removed while it is being raised
// does not run in that raise either.
//
// Add keeps a handler for the event's life (a control's own click, bound when it is built).
// Subscribe keeps it for the life of the returned Subscription: the subscriber holds it as a
// member, so its handler leaves with it, and an event that goes first leaves nothing to undo.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// One handler's place on a list; cleared when it leaves, so a raise under way skips it.
struct HandlerSlot {
    std::atomic<bool> live{true};
    virtual ~HandlerSlot() = default;
};

// What a subscription leaves: a list that can drop one of its slots.
class HandlerList {
public:
    virtual ~HandlerList() = default;
    virtual void Drop(const HandlerSlot* slot) = 0;
};

}  // namespace detail

// A handler's stay on an event: it ends when the subscription is reset, assigned over or
// destroyed, or when the event goes. Move only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::HandlerList> list, std::weak_ptr<detail::HandlerSlot> slot)
        : list_(std::move(list)), slot_(std::move(slot)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Takes the handler off its event now; harmless when it is off already.
    void Reset() {
        if (std::shared_ptr<detail::HandlerSlot> slot = slot_.lock()) {
            slot->live = false;
            if (std::shared_ptr<detail::HandlerList> list = list_.lock()) list->Drop(slot.get());
        }
        list_.reset();
        slot_.reset();
    }
    // The handler is on a live event.
    bool active() const {
        std::shared_ptr<detail::HandlerSlot> slot = slot_.lock();
        return slot && slot->live && !list_.expired();
    }

private:
    std::weak_ptr<detail::HandlerList> list_;
    std::weak_ptr<detail::HandlerSlot> slot_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(Event&& other) noexcept = default;
    Event& operator=(Event&& other) noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // For the event's life.
    void Add(Handler handler) { Insert(std::move(handler)); }
    // For the life of the returned subscription.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        std::shared_ptr<Slot> slot = Insert(std::move(handler));
        return Subscription(list_, slot);
    }
    void Clear() {
        if (!list_) return;
        for (auto& s : list_->slots) s->live = false;
        list_->slots.clear();
    }
    bool empty() const { return size() == 0; }
    size_t size() const { return list_ ? list_->slots.size() : 0; }

    void Invoke(Args... args) const {
        if (!list_ || list_->slots.empty()) return;
        // The list as it stands now: handlers that join meanwhile wait for the next raise.
        const std::vector<std::shared_ptr<Slot>> raise = list_->slots;
        for (const std::shared_ptr<Slot>& s : raise)
            if (s->live && s->handler) s->handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Slot : detail::HandlerSlot {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    struct List : detail::HandlerList {
        std::vector<std::shared_ptr<Slot>> slots;
        void Drop(const detail::HandlerSlot* slot) override {
            std::erase_if(slots,
                          [slot](const std::shared_ptr<Slot>& s) { return s.get() == slot; });
        }
    };

    std::shared_ptr<Slot> Insert(Handler handler) {
        if (!list_) list_ = std::make_shared<List>();
        auto slot = std::make_shared<Slot>(std::move(handler));
        list_->slots.push_back(slot);
        return slot;
    }

    // Made on the first handler: most events of a scene are never listened to.
    std::shared_ptr<List> list_;
};

}  // namespace engine
