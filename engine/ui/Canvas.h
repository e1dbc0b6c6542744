#pragma once
// A screen-space canvas: the root of a UI tree, covering the whole screen. Its RectTransform is
// driven: size = screen / scale factor, placed so that local UI space (y-up, origin at the
// canvas's centre) lands on screen points. Root canvases draw in sortingOrder (higher on top,
// ties in the order they were enabled); inside a canvas later siblings draw on top.
//
// A canvas is meant to be a root object (or under parents with an identity pose). Enabling one
// also starts the UI and event systems of the running engine.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class CanvasScaler;
class RectTransform;

class Canvas final : public Component {
public:
    Canvas() { SetTicks(kTickNone); }

    int sortingOrder = 0;

    // No Canvas above it.
    bool isRootCanvas() const;
    // UI units to screen pixels, from the CanvasScaler on the same object (1 without one).
    float scaleFactor() const;
    // Size of the canvas in UI units.
    Vec2 size() const;
    RectTransform* rectTransform();

    // Places the canvas's transform for the current screen; the UI system calls it each frame.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enable order, for ties of sortingOrder.
    uint64_t enableSerial() const { return enableSerial_; }

private:
    uint64_t enableSerial_ = 0;
    // Looked up again only when the tree changes: the layout asks several times a frame.
    mutable Weak<CanvasScaler> scaler_;
    mutable bool root_ = true;
    mutable uint64_t lookedUp_ = ~uint64_t(0);
    void LookUp() const;
    // What the scale was last worked out from.
    struct ScaleInputs {
        int width = 0, height = 0;
        uint8_t mode = 0;
        Vec2 reference{0, 0};
        float match = 0, constant = 0;
        bool operator==(const ScaleInputs&) const = default;
    };
    mutable ScaleInputs scaleInputs_;
    mutable float scale_ = 1;
    mutable bool scaleKnown_ = false;
};

// Scales a canvas to a reference resolution (portrait 1080 x 1920 by default), matching the
// screen's width (0), height (1) or a blend in between, on a logarithmic scale.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

    CanvasScaler() { SetTicks(kTickNone); }

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize only

    float ComputeScale(Vec2 screenSize) const;
};

}  // namespace engine
