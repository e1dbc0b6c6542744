#pragma once
// Pointer dispatch for the UI. Each frame start, right after Input, it walks the frame's input
// events in order: the mouse (primary button) and every touch (by finger id) is a pointer; a
// press goes to the nearest pointer handler from the topmost UI element under it (see
// UiSystem::Raycast) up through the parents, the release to the same handler, and a release
// over the handler that took the press is a click. Mouse events made from touches are left to
// the touches. Text and keys go to the selected object (an input field).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Component;
class GameObject;

class EventSystem : public System {
public:
    static constexpr int kOrder = Input::kOrder + 10;

    EventSystem();
    // The running engine's event system (created on first use); null with no engine.
    static EventSystem* current();

    int order() const override { return kOrder; }
    void OnFrameStart() override;

    // The mouse pointer is over a UI element that blocks raycasts (false until the mouse has
    // been seen at all).
    bool IsPointerOverGameObject() const;
    // The current touch with this finger id (one that ended this frame included) is over a UI
    // element that blocks raycasts.
    bool IsPointerOverGameObject(int64_t fingerId) const;
    // The UI object under a screen point, null when none blocks there.
    GameObject* RaycastObject(Vec2 screenPoint) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Handler nearest to the object (the object first, then its parents); its component in
    // owner. Only enabled components on active objects count.
    static IPointerHandler* FindHandler(GameObject* object, Component** owner);

private:
    struct Pointer {
        int64_t id = PointerEventData::kMouse;
        bool pressed = false;
        Weak<Component> handler;
        Vec2 pressPosition{0, 0};
        Vec2 position{0, 0};
    };
    Pointer& PointerFor(int64_t id);
    void Press(Pointer& p, Vec2 pos);
    void Move(Pointer& p, Vec2 pos);
    void Release(Pointer& p, Vec2 pos, bool canceled);
    PointerEventData DataFor(const Pointer& p) const;

    std::vector<Pointer> pointers_;
    Weak<GameObject> selected_;
};

}  // namespace engine
