#include "content/ButtonRow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace content {

void ButtonRow::Start() {
    Arrange();
}

void ButtonRow::LateUpdate() {
    Arrange();
}

void ButtonRow::Adopt() {
    for (engine::Transform* child : transform()->children()) {
        engine::GameObject* go = child->gameObject();
        const bool known = std::any_of(members_.begin(), members_.end(),
                                       [go](const Member& m) { return m.go.get() == go; });
        if (known) continue;
        members_.push_back({engine::Weak<engine::GameObject>(go),
                            engine::RectTransform::Of(go)->anchoredPosition()});
        shown_.clear();  // a new member: lay the row out again
    }
    std::erase_if(members_, [](const Member& m) { return !m.go.get(); });
    std::stable_sort(members_.begin(), members_.end(),
                     [](const Member& a, const Member& b) { return a.laid.x < b.laid.x; });
}

void ButtonRow::Arrange() {
    // A child that went, or came in a gone one's place, has the row looked at again.
    bool stale = members_.size() != transform()->children().size();
    for (const Member& m : members_) stale = stale || !m.go.get();
    if (stale) Adopt();
    std::vector<bool> shown;
    for (const Member& m : members_) shown.push_back(m.go.get()->activeSelf());
    if (shown == shown_) return;
    shown_ = shown;
    // The laid places give the order and the step; the shown controls are centred on them.
    const size_t count = static_cast<size_t>(std::count(shown.begin(), shown.end(), true));
    if (count == 0) return;
    const float step = members_.size() > 1 ? (members_.back().laid.x - members_.front().laid.x) /
                                                 static_cast<float>(members_.size() - 1)
                                           : 0;
    float x = -step * static_cast<float>(count - 1) * 0.5f;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (!shown[i]) continue;
        engine::RectTransform::Of(members_[i].go.get())
            ->SetAnchoredPosition({x, members_[i].laid.y});
        x += step;
    }
}

}  // namespace content
