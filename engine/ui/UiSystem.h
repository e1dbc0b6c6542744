#pragma once
// Keeps the UI laid out and turns it into what is drawn and what is hit:
// - each frame start (after Input, before the event system) every root canvas is placed for
//   the screen and every RectTransform under it synced;
// - Collect() lists the drawn graphics of all root canvases in draw order (canvases by
//   sortingOrder, inside a canvas depth-first in sibling order, later on top), with their
//   screen rectangles and group state; hit tests and the draw list both use it;
// - BuildDrawList() gives the renderer its quads (the null renderer of headless runs never
//   asks, so nothing is rendered there, text included).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

class UiSystem : public System {
public:
    static constexpr int kOrder = Input::kOrder + 5;

    struct Element {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;  // its root canvas
        UiRect rect;               // screen rectangle
        float alpha = 1;           // product of the group alphas
        float pixelScale = 1;      // screen pixels per local unit of this element
        float canvasScale = 1;     // its root canvas's scale factor
        bool blocksRaycasts = true;
        bool interactable = true;
    };

    // The running engine's UI system (created on first use); null with no engine.
    static UiSystem* Find();
    // The same without creating it.
    static UiSystem* Existing();

    ~UiSystem() override;

    int order() const override { return kOrder; }
    // Lays out, and hands the renderer of the running engine (when there is one) this system
    // as its UI source.
    void OnFrameStart() override;

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled root canvases in draw order.
    const std::vector<Canvas*>& rootCanvases();

    // Places the canvases and syncs every rectangle.
    void Layout();
    // Lays out and lists the graphics in draw order.
    const std::vector<Element>& Collect();
    // Topmost graphic at a screen point that takes raycasts (raycastTarget, and every group
    // above blocks raycasts); null when the point is over no UI.
    const Element* Raycast(Vec2 screenPoint);
    // Lays out and appends this frame's quads, back to front.
    void BuildDrawList(UiDrawList& out);
    // The same into a list the system keeps (valid until the next call).
    const UiDrawList& BuildDrawList();

    uint64_t collectCount() const { return collects_; }

private:
    struct WalkState {
        Canvas* root;
        float canvasScale;
        float alpha;
        bool interactable, blocks;
        UiRect parentRect;  // local rectangle of the parent's RectTransform (empty: none)
    };
    void Walk(GameObject* object, WalkState state, bool isRoot);

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<Element> elements_;
    UiDrawList list_;
    uint64_t enableSerial_ = 0;
    const void* wiredRenderer_ = nullptr;
    uint64_t collects_ = 0;

    friend class Canvas;
};

}  // namespace engine
