/*
 * Resolves group settings by walking from an object up through its parents and visiting the
 * enabled groups on each. The three queries share that walk and keep no state, so a change to a
 * group counts at the next call.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

template <class F>
void ForGroupsUp(const GameObject* object, F&& visit) {
    for (const GameObject* g = object; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        bool stop = false;
        for (auto* group : g->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // Only noted here, so that the other groups on this same object are still visited
            // before the walk ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaOf(const GameObject* object) {
    float a = 1;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject* object) {
    bool ok = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        // The first group that refuses settles the answer and ends the walk.
        ok = g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* object) {
    bool ok = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) {
        ok = g.blocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace engine
