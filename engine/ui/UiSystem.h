#pragma once
// Keeps the UI laid out and turns it into what is drawn and what is hit:
// - once a frame, in the render phase (before the renderer asks), every root canvas is placed
//   for the screen, every RectTransform under it synced, and the drawn graphics of all root
//   canvases listed in draw order (canvases by sortingOrder, inside a canvas depth-first in
//   sibling order, later on top), with their screen rectangles and group state. The pass runs
//   over a flat copy of the trees under the root canvases (objects and their UI components),
//   made again only when objects or components come or go or the trees change shape; what is
//   active and enabled is read as it stands, and a node whose rectangle, parent rectangle and
//   pose did not change keeps the rectangles it had. A frame in which nothing the pass reads
//   changed (no pose, activity, enabling or rectangle in the trees, no group setting, no scale)
//   keeps the last list whole;
// - hit tests read the list of the last pass, as long as no object or component came or went
//   in those trees since (the list holds their graphics); a graphic hidden since is passed by;
// - the renderer gets its quads from this frame's list (the null renderer of headless runs never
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
    // Hands the renderer of the running engine (when there is one) this system as its UI source.
    void OnFrameStart() override;
    // The frame's layout.
    void OnRender() override;

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled root canvases in draw order.
    const std::vector<Canvas*>& rootCanvases();

    // Places the canvases, syncs every rectangle and lists the graphics in draw order.
    void Layout() { Collect(); }
    // The same, returning the list.
    const std::vector<Element>& Collect();
    // Topmost graphic at a screen point that takes raycasts (raycastTarget, and every group
    // above blocks raycasts); null when the point is over no UI. Reads the last pass's list
    // (laying out first when the trees changed since).
    const Element* Raycast(Vec2 screenPoint);
    // Lays out and appends the quads, back to front.
    void BuildDrawList(UiDrawList& out);
    // The same into a list the system keeps (valid until the next call).
    const UiDrawList& BuildDrawList();

    // Layout passes run.
    uint64_t collectCount() const { return collects_; }
    // Times the flat copy of the trees was made.
    uint64_t rebuildCount() const { return rebuilds_; }
    // Layout passes that walked the trees (the others kept the last list whole).
    uint64_t walkCount() const { return walks_; }
    // Rectangles worked out again in layout passes (nodes whose shape or place changed).
    uint64_t measureCount() const { return measures_; }

private:
    // The last pass's list still holds only live graphics: no object or component came or went
    // in the trees it was made from.
    bool ListStands();
    static void AppendQuads(const std::vector<Element>& list, UiDrawList& out);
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
        // What its rectangles were last worked out from, and what came out.
        bool measured = false;
        Vec2 anchorMin{0, 0}, anchorMax{0, 0}, pivot{0, 0}, sizeDelta{0, 0}, reference{0, 0};
        UiRect parentRect, local;
        uint64_t poseVersion = ~uint64_t(0);  // of its transform, for screen
        UiRect screen;
        float pixelScale = 1;
    };
    // What a node hands down to its children this frame.
    struct NodeState {
        float alpha;
        bool interactable, blocks;
        UiRect localRect;  // its RectTransform's local rectangle (empty: none)
    };
    void Rebuild();
    void Flatten(GameObject* object, uint32_t parent, uint32_t canvas);
    // A group's settings as a pass read them.
    struct GroupSeen {
        bool on;
        float alpha;
        bool interactable, blocks, ignoreParents;
        bool operator==(const GroupSeen&) const = default;
    };
    static GroupSeen SeenOf(const CanvasGroup* group);

    std::vector<Node> nodes_;
    std::vector<Graphic*> graphics_;
    std::vector<CanvasGroup*> groups_;
    std::vector<NodeState> states_;
    std::vector<Canvas*> builtRoots_;
    std::vector<float> scales_;         // of builtRoots_, this frame
    std::vector<uint64_t> builtTrees_;  // the serial of each built root's tree
    std::vector<uint64_t> trees_;       // the same, this frame
    // What the last pass read beside its trees: their watched changes, the canvases' scales
    // and the groups' settings (by groups_).
    uint64_t passChanges_ = 0;
    std::vector<float> passScales_;
    std::vector<GroupSeen> groupsSeen_;
    uint64_t rebuilds_ = 0;
    uint64_t walks_ = 0;
    uint64_t measures_ = 0;
    bool laidOut_ = false;
    int64_t laidOutFrame_ = -1;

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
