#pragma once
// Group settings for a UI subtree: alpha multiplies down the tree; interactable and blocksRaycasts
// hold for the subtree only while every group above agrees (unless ignoreParentGroups).
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    CanvasGroup() { SetTicks(kTickNone); }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Effective values for an object, from the enabled groups on it and above it.
    static float AlphaOf(const GameObject* object);
    static bool InteractableOf(const GameObject* object);
    static bool BlocksRaycastsOf(const GameObject* object);
};

}  // namespace engine
