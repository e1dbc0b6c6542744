#pragma once
// A multicast handler list that may be changed from any thread. A raise takes the current list
// once and calls that snapshot, so a handler removed meanwhile may still get that one event.
// The list starts with one do-nothing handler, as every hub of the ad layer does.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace AdsSystem {

template <class... Args>
class SharedEvent {
public:
    using Handler = std::function<void(Args...)>;
    using List = std::vector<std::pair<int, Handler>>;

    SharedEvent() : _list(std::make_shared<const List>(List{{0, [](Args...) {}}})) {}

    int Add(Handler handler) {
        std::lock_guard lock(_mutex);
        int id = _nextId++;
        auto next = std::make_shared<List>(*_list);
        next->emplace_back(id, std::move(handler));
        _list = std::move(next);
        return id;
    }

    void Remove(int id) {
        std::lock_guard lock(_mutex);
        auto next = std::make_shared<List>(*_list);
        std::erase_if(*next, [id](const auto& h) { return h.first == id; });
        _list = std::move(next);
    }

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(_mutex);
        return _list;
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = Snapshot();
        if (!list || list->empty()) return;
        for (const auto& [id, handler] : *list)
            if (handler) handler(args...);
    }

    size_t size() const { return Snapshot()->size(); }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<const List> _list;
    int _nextId = 1;
};

}  // namespace AdsSystem
