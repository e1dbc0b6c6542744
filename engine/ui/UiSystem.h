#pragma once
// Keeps the UI laid out and turns it into what is drawn and what is hit:
// - each frame start (after Input, before the event system) every root canvas is placed for
//   the screen and every RectTransform under it synced;
// - Collect() lists the drawn graphics of all root canvases in draw order (canvases by
//   sortingOrder, inside a canvas depth-first in sibling order, later on top), with their
//   screen rectangles and group state; hit tests and the draw list both use it. It runs over a
//   flat copy of the trees under the root canvases (objects and their UI components), made again
//   only when objects or components come or go or the trees change shape; what is active and
//   enabled is read as it stands;
// - BuildDrawList() gives the renderer its quads (the null renderer of headless runs never
//   asks, so nothing is rendered there, text included).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/UiDraw.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class CanvasGroup;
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
    const std::vector<Element>& Collect() { return Collect(false); }
    // Topmost graphic at a screen point that takes raycasts (raycastTarget, and every group
    // above blocks raycasts); null when the point is over no UI.
    const Element* Raycast(Vec2 screenPoint);
    // Lays out and appends this frame's quads, back to front.
    void BuildDrawList(UiDrawList& out);
    // The same into a list the system keeps (valid until the next call).
    const UiDrawList& BuildDrawList();

    uint64_t collectCount() const { return collects_; }
    // Times the flat copy of the trees was made.
    uint64_t rebuildCount() const { return rebuilds_; }

private:
    // With hitsOnly, only the graphics a ray can hit are listed (and measured on screen).
    const std::vector<Element>& Collect(bool hitsOnly);
    static constexpr uint32_t kNoParent = ~uint32_t(0);
    // One object of a tree under a root canvas, in depth-first order.
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;                // null when it has none
        uint32_t parent = kNoParent;                  // kNoParent: the root canvas's own object
        uint32_t end = 0;                             // one past its last descendant
        uint32_t firstGraphic = 0, graphicCount = 0;  // in graphics_
        uint32_t firstGroup = 0, groupCount = 0;      // in groups_
        uint32_t canvas = 0;                          // in builtRoots_
    };
    // What a node hands down to its children this frame.
    struct NodeState {
        float alpha;
        bool interactable, blocks;
        UiRect localRect;  // its RectTransform's local rectangle (empty: none)
    };
    void Rebuild();
    void Flatten(GameObject* object, uint32_t parent, uint32_t canvas);

    std::vector<Node> nodes_;
    std::vector<Graphic*> graphics_;
    std::vector<CanvasGroup*> groups_;
    std::vector<NodeState> states_;
    std::vector<Canvas*> builtRoots_;
    std::vector<float> scales_;         // of builtRoots_, this frame
    std::vector<uint64_t> builtTrees_;  // the serial of each built root's tree
    std::vector<uint64_t> trees_;       // the same, this frame
    uint64_t rebuilds_ = 0;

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
