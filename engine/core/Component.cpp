/*
 * Passes identity queries to the owning object, which must be set by then, and turns changes of
 * the enabled flag into World calls.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Unattached or dying components only record the flag.
    if (!gameObject_ || destroying_) return;
    World& w = World::Get();
    if (enabled && gameObject_->activeInHierarchy() && !activeAndEnabled_) {
        if (!awoken_) w.Awaken(this);
        // Awaken can run code that disables or activates this component, so both flags are checked
        // again.
        if (enabled_ && !activeAndEnabled_) w.Activate(this);
    } else if (!enabled && activeAndEnabled_) {
        w.Deactivate(this);
    }
}

}  // namespace engine
