#pragma once
// What the event system tells UI components about pointers (the mouse and each touch). A
// component takes part by deriving from IPointerHandler as well as Component; the event system
// looks for the nearest such component from the hit object up through its parents.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class GameObject;

struct PointerEventData {
    static constexpr int64_t kMouse = -1;

    int64_t pointerId = kMouse;  // kMouse or a touch's finger id
    Vec2 position{0, 0};         // screen point
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};
    GameObject* pressed = nullptr;  // the object whose handler took the press
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(PointerEventData& /*data*/) {}
    virtual void OnPointerUp(PointerEventData& /*data*/) {}
    // Press and release over the same handler.
    virtual void OnPointerClick(PointerEventData& /*data*/) {}
    // The pointer moved while this handler holds its press.
    virtual void OnDrag(PointerEventData& /*data*/) {}
};

// Keyboard and text for the selected object (an input field).
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKeyDown(KeyCode key) = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
