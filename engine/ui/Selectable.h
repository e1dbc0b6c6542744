#pragma once
// Base of the UI controls that take presses (Button, Slider, InputField): the interactable flag
// (which the canvas groups above must also allow) and the colour tint of the target graphic by
// state: normal, pressed, disabled.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class CanvasGroup;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
};

class Selectable : public Component, public IPointerHandler {
public:
    enum class Transition : uint8_t { None, ColorTint };

    Selectable() { SetTicks(kTickUpdate); }

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic that shows the state; the graphic on the same object unless set.
    Weak<Graphic> targetGraphic;

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return presses_ > 0; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void ApplyTint();

private:
    int presses_ = 0;  // pointers holding it down
    // The canvas groups on its object and above (object first, `level` counting up), found
    // again only when the tree changes: the tint asks every frame.
    struct GroupRef {
        Weak<CanvasGroup> group;
        uint32_t level;
    };
    mutable std::vector<GroupRef> groups_;
    mutable uint64_t groupsSerial_ = ~uint64_t(0);
};

}  // namespace engine
