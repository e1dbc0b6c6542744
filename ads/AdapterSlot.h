#pragma once
// One adapter slot of a network controller: an adapter shared with whoever asked through it last
// (a requester keeps the adapter it used even after the controller installed another), or a
// persistent adapter component held weakly (it reads as empty once its object is destroyed).
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace AdsSystem {

template <class I>
class AdapterSlot {
public:
    I* get() const { return _owned ? _owned.get() : (_shared ? _shared() : nullptr); }
    explicit operator bool() const { return get() != nullptr; }

    void Own(std::shared_ptr<I> adapter) {
        _owned = std::move(adapter);
        _shared = nullptr;
    }
    template <class C>
    void Share(C* component) {
        _owned.reset();
        engine::Weak<C> weak(component);
        _shared = [weak]() -> I* { return weak.get(); };
    }

private:
    std::shared_ptr<I> _owned;
    std::function<I*()> _shared;
};

}  // namespace AdsSystem
