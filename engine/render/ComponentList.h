#pragma once
// A live list of the enabled components of one kind, kept by their OnEnable/OnDisable, so the
// renderer never searches the world. Removal is O(1) and may reorder, unless Stable is set.
#include <vector>

#include "engine/core/RunScoped.h"

namespace engine {

template <class T, bool Stable = false>
class ComponentList {
public:
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0 || slot >= static_cast<int>(items_.size())) return;
        const auto last = items_.size() - 1;
        const auto i = static_cast<size_t>(slot);
        if constexpr (Stable) {
            items_.erase(items_.begin() + slot);
            slots_.erase(slots_.begin() + slot);
            for (size_t k = i; k < slots_.size(); ++k) *slots_[k] = static_cast<int>(k);
            slot = -1;
            return;
        }
        if (i != last) {
            items_[i] = items_[last];
            slots_[i] = slots_[last];
            *slots_[i] = slot;
        }
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

// The list of the running engine, so that two engines in one process never see each other's
// components. Stateless: a component kind holds one as its static handle.
template <class T, bool Stable = false>
class RunComponentList {
public:
    using List = ComponentList<T, Stable>;
    void Add(T* item, int& slot) const { RunScoped<List>::Get().Add(item, slot); }
    // Never makes a list: a component may go while its engine tears down.
    void Remove(int& slot) const {
        if (slot < 0) return;
        if (List* list = RunScoped<List>::Find()) list->Remove(slot);
    }
    const std::vector<T*>& items() const { return RunScoped<List>::Get().items(); }
};

}  // namespace engine
