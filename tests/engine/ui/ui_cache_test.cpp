// The element list is kept as a flat copy of the trees under the root canvases, made again when
// objects or components come or go or the trees change shape. Whatever changes, the list must be
// the one a fresh walk of the trees gives.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Uniform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_test_util.h"

namespace uitest {
namespace {

// Builds small UI trees, changes them in one way at a time, and checks that the list from
// `ui.Collect()` matches what the trees now give. The table tests share one path: build, step the
// engine so there is something kept that could go stale, run the case's callback, then compare.
// Counters on the UI system are read before and after to tell reuse from fresh work, so they must
// be sampled once the first frame has run. The last part replaces hand-written expectations with a
// second UI system that walks the same scene, driven by seeded random changes.
struct Fixture {
    GameObject* canvas = nullptr;
    GameObject *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr;
    CanvasGroup* groupA = nullptr;
};

// One row of the table. The callback gets the test as well as the objects, so a case can step the
// engine or make images itself. The wanted list is compared in order, so a row pins draw order as
// well as membership.
struct ChangeCase {
    const char* name;
    std::function<void(UiTest&, Fixture&)> change;
    // Drawn objects in draw order, with the alpha each is drawn with.
    std::vector<std::pair<std::string, float>> want;
};

class UiCacheTest : public UiTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // Canvas: A (group alpha 0.5) with A1 and A2, then B with B1; each one an image.
    Fixture Build() {
        Fixture f;
        f.canvas = MakeCanvas();
        f.a = MakeImage(f.canvas, {}, Color::White(), "A")->gameObject();
        f.groupA = f.a->AddComponent<CanvasGroup>();
        // The group covers A's own image and its children, so A, A1 and A2 are drawn at 0.5 while
        // B and B1, outside it, stay at 1.
        f.groupA->alpha = 0.5f;
        f.a1 = MakeImage(f.a, {}, Color::White(), "A1")->gameObject();
        f.a2 = MakeImage(f.a, {}, Color::White(), "A2")->gameObject();
        f.b = MakeImage(f.canvas, {}, Color::White(), "B")->gameObject();
        f.b1 = MakeImage(f.b, {}, Color::White(), "B1")->gameObject();
        return f;
    }
    // Asks for the list through `Collect()`, so calling this brings the list up to date as well as
    // reading it. Names stand in for pointers, which keeps the rows readable and lets them name
    // objects made inside a callback.
    std::vector<std::pair<std::string, float>> Drawn() {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& e : ui.Collect())
            out.emplace_back(e.graphic->gameObject()->name(), e.alpha);
        return out;
    }
};

TEST_P(UiCacheTest, ListFollowsTheChange) {
    Fixture f = Build();
    // Without this frame the change could land before any list was made, and a stale copy would go
    // unnoticed.
    engine.Step();
    const std::vector<std::pair<std::string, float>> before{
        {"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}};
    // Stops here if the starting list is wrong, since the result after the change would then say
    // nothing about the change.
    ASSERT_EQ(Drawn(), before);
    GetParam().change(*this, f);
    // No frame runs between the change and this look, so `Collect()` itself has to notice. The
    // second look, after a step, checks that the engine's own frame agrees.
    EXPECT_EQ(Drawn(), GetParam().want) << "at once";
    engine.Step();
    EXPECT_EQ(Drawn(), GetParam().want) << "a frame later";
}

// GoogleTest finds this by the type's namespace and uses it to show a failing parameter; otherwise
// it would fall back to dumping the struct's bytes. It has to stay in the same namespace as the
// struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiCacheTest,
    ::testing::Values(
        ChangeCase{"ImageAdded",
                   [](UiTest& test, Fixture& f) { test.MakeImage(f.b, {}, Color::White(), "B2"); },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}, {"B2", 1}}},
        ChangeCase{"ImageDestroyedAtOnce",
                   [](UiTest&, Fixture& f) { engine::DestroyImmediate(f.a1); },
                   {{"A", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}}},
        ChangeCase{"ObjectDestroyedAtTheEndOfTheFrame",
                   [](UiTest& test, Fixture& f) {
                       // The object goes only at the end of the frame, so the step below has to
                       // run before the wanted list holds. A1 and A2 go with their parent.
                       engine::Destroy(f.a);
                       test.engine.Step();
                   },
                   {{"B", 1}, {"B1", 1}}},
        ChangeCase{"ComponentDisabled",
                   [](UiTest&, Fixture& f) { f.a1->GetComponent<Image>()->SetEnabled(false); },
                   {{"A", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}}},
        ChangeCase{"ComponentDisabledAndEnabledAgain",
                   [](UiTest& test, Fixture& f) {
                       f.a1->GetComponent<Image>()->SetEnabled(false);
                       // Makes a list without A1 between the two switches. Without this look both
                       // switches could cancel out before the list was read, and bringing an image
                       // back would go untested.
                       test.ui.Collect();
                       f.a1->GetComponent<Image>()->SetEnabled(true);
                   },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}}},
        ChangeCase{"PanelHidden", [](UiTest&, Fixture& f) { f.a->SetActive(false); },
                   {{"B", 1}, {"B1", 1}}},
        ChangeCase{"MovedUnderAnotherParent",
                   [](UiTest&, Fixture& f) { f.b1->transform()->SetParent(f.a->transform()); },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B1", 0.5f}, {"B", 1}}},
        ChangeCase{"MadeLastSibling", [](UiTest&, Fixture& f) { f.a->transform()->SetAsLastSibling(); },
                   {{"B", 1}, {"B1", 1}, {"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}}},
        ChangeCase{"GroupFaded", [](UiTest&, Fixture& f) { f.groupA->alpha = 0.25f; },
                   {{"A", 0.25f}, {"A1", 0.25f}, {"A2", 0.25f}, {"B", 1}, {"B1", 1}}},
        ChangeCase{"GroupAdded",
                   [](UiTest&, Fixture& f) { f.b1->AddComponent<CanvasGroup>()->alpha = 0.2f; },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 0.2f}}},
        ChangeCase{"GroupDisabled", [](UiTest&, Fixture& f) { f.groupA->SetEnabled(false); },
                   {{"A", 1}, {"A1", 1}, {"A2", 1}, {"B", 1}, {"B1", 1}}},
        ChangeCase{"MovedToACanvasDrawnLater",
                   [](UiTest& test, Fixture& f) {
                       // A2 leaves group A for a canvas that draws after the first one, so it
                       // moves to the end of the list and its alpha goes from 0.5 to 1.
                       GameObject* top = test.MakeCanvas(5, "Top");
                       f.a2->transform()->SetParent(top->transform());
                   },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"B", 1}, {"B1", 1}, {"A2", 1}}},
        ChangeCase{"MovedOutToAnotherTree",
                   [](UiTest&, Fixture& f) {
                       // The new root has no canvas, so B leaves the list and takes B1 with it.
                       f.b->transform()->SetParent(GameObject::Create("Plain")->transform());
                   },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}}},
        ChangeCase{"BroughtInFromAnotherTree",
                   [](UiTest& test, Fixture& f) {
                       GameObject* plain = GameObject::Create("Plain");
                       GameObject* c = test.MakeImage(plain, {}, Color::White(), "C")->gameObject();
                       // Runs a frame while C hangs under a root without a canvas. C is then an
                       // old object, so only the change of parent can tell the list to take it in.
                       test.engine.Step();
                       c->transform()->SetParent(f.b->transform());
                   },
                   {{"A", 0.5f}, {"A1", 0.5f}, {"A2", 0.5f}, {"B", 1}, {"B1", 1}, {"C", 1}}},
        ChangeCase{"CanvasDisabled",
                   [](UiTest&, Fixture& f) { f.canvas->GetComponent<Canvas>()->SetEnabled(false); },
                   {}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A hook that looks at the UI while its object is being freed must not leave the list holding it.
TEST_F(UiTest, ListMadeInsideADestroyHookForgetsTheDestroyed) {
    // Calls `Collect()` from inside the destruction of its own object, when a list made at that
    // moment may still name it. The pointer must be set before the object is destroyed, as the
    // hook uses it unchecked.
    struct Peek : Component {
        UiSystem* ui = nullptr;
        void OnDestroy() override { ui->Collect(); }
    };
    GameObject* canvas = MakeCanvas();
    GameObject* doomed = MakeImage(canvas, {}, Color::White(), "Doomed")->gameObject();
    MakeImage(doomed, {}, Color::White(), "Child");
    MakeImage(canvas, {}, Color::White(), "Kept");
    doomed->AddComponent<Peek>()->ui = &ui;
    engine.Step();
    // Runs the hook within this call, so a list is made halfway through the teardown. The next
    // `Collect()` must not hand that one out.
    engine::DestroyImmediate(doomed);
    // Both Doomed and its child must be gone, which leaves one element. The assert guards the
    // index on the next line.
    ASSERT_EQ(ui.Collect().size(), 1u);
    EXPECT_EQ(ui.Collect()[0].graphic->gameObject()->name(), "Kept");
}

// Separates what forces a new copy of the trees from what does not: positions and alpha may change
// freely, while a new object under the canvas costs exactly one rebuild.
TEST_F(UiTest, FramesWithoutChangesToTheTreesReuseTheCopy) {
    GameObject* canvas = MakeCanvas();
    RectTransform* moving = MakeImage(canvas, {})->rectTransform();
    CanvasGroup* group = canvas->AddComponent<CanvasGroup>();
    engine.Step();
    const uint64_t rebuilt = ui.rebuildCount();
    for (int i = 0; i < 10; ++i) {
        moving->SetAnchoredPosition({float(i) * 10, 0});
        // Falls from 1 to 1 - 0.05 * 9 = 0.55 over the ten frames. The check after the loop
        // expects that last value, which shows that a reused copy still reads the group's current
        // alpha.
        group->alpha = 1.0f - 0.05f * float(i);
        engine.Step();
    }
    EXPECT_EQ(ui.rebuildCount(), rebuilt);
    ASSERT_EQ(ui.Collect().size(), 1u);
    EXPECT_NEAR(ui.Collect()[0].alpha, 0.55f, 1e-5f);
    // Objects coming and going in other trees keep the copy; a change in the canvas's does not.
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    // A group is a UI component, yet its tree has no canvas, so neither making nor destroying it
    // may count as a change.
    GameObject::Create("Child", elsewhere->transform())->AddComponent<CanvasGroup>();
    engine::DestroyImmediate(elsewhere);
    // Gives the system a chance to rebuild before the count is read; without it the check below
    // could pass only because nobody had asked for the list.
    ui.Collect();
    EXPECT_EQ(ui.rebuildCount(), rebuilt);
    // The new object has no graphic and adds nothing to the drawn list, but it changes the shape
    // of the canvas's tree, and that alone calls for a rebuild.
    GameObject::Create("Inside", moving->transform());
    ui.Collect();
    EXPECT_EQ(ui.rebuildCount(), rebuilt + 1);
}

// One layout pass a frame: the hit tests of the frame read its list, until an object or
// component comes or goes in the UI's trees.
TEST_F(UiTest, HitTestsReadTheFramesListUntilTheTreesChange) {
    GameObject* canvas = MakeCanvas();
    Image* image =
        MakeImage(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    const Vec2 on = Centre(image->rectTransform());
    engine.Step();
    const uint64_t passes = ui.collectCount();
    // Three rays in one frame must be answered from the list the step made, so the pass count
    // stays where it was.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(events.RaycastObject(on), image->gameObject());
    EXPECT_EQ(ui.collectCount(), passes);
    engine.Step();
    EXPECT_EQ(ui.collectCount(), passes + 1) << "one pass a frame";

    // Hidden after the pass: the ray passes it at once.
    image->gameObject()->SetActive(false);
    // Hiding and showing adds or removes no object, so both rays must be right without a new pass.
    // The later total of two passes, one for the step and one for the cover, leaves no room for
    // another here.
    EXPECT_EQ(events.RaycastObject(on), nullptr);
    image->gameObject()->SetActive(true);
    EXPECT_EQ(events.RaycastObject(on), image->gameObject());

    // A new graphic on top: the list no longer holds every graphic, so the ray lays out first.
    Image* cover = MakeImage(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    EXPECT_EQ(events.RaycastObject(on), cover->gameObject());
    EXPECT_EQ(ui.collectCount(), passes + 2);
    // Gone at once: the list made with it is not read again.
    engine::DestroyImmediate(cover->gameObject());
    // The last list still had the cover on top. Reading it again would reach a destroyed graphic,
    // so the ray has to work from a newer list.
    EXPECT_EQ(events.RaycastObject(on), image->gameObject());
}

// A node keeps its rectangles while nothing they hang on changes; whatever changes, the list's
// rectangles are the ones the transforms give afresh.
struct MoveCase {
    // The callback gets the panel and the item inside it, so a case can change the item directly
    // or only something above it.
    const char* name;
    std::function<void(UiTest&, RectTransform* panel, RectTransform* item)> change;
};

class UiMeasureTest : public UiTest, public ::testing::WithParamInterface<MoveCase> {};

// Checks both sides of keeping rectangles: a still frame measures nothing, and after a change the
// list agrees with what the transforms answer when asked directly.
TEST_P(UiMeasureTest, RectanglesFollowTheChange) {
    GameObject* canvas = MakeCanvas();
    // The panel stretches with the lower half of the canvas, less 40 units each way, and the item
    // hangs on its top right corner. A change to the screen, the scaler or the panel therefore
    // reaches the item as well.
    RectTransform* panel =
        MakeRect(canvas, {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, "Panel");
    Image* item = MakeImage(panel->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {120, 60}},
                            Color::White(), "Item");
    engine.Step();
    engine.Step();
    // Read after two frames, so that the work of first measuring the new objects is not counted
    // against the still frame that follows.
    const uint64_t measured = ui.measureCount();
    engine.Step();
    EXPECT_EQ(ui.measureCount(), measured) << "a still frame works nothing out again";

    GetParam().change(*this, panel, item->rectTransform());
    engine.Step();
    const auto& list = ui.Collect();
    ASSERT_EQ(list.size(), 1u);
    ExpectRect(list[0].rect, item->rectTransform()->screenRect());
    const UiRect local = item->rectTransform()->rect();
    // The scale is screen width over local width: an item 120 units wide that covers 180 pixels
    // must report 1.5. This catches a kept scale that no longer fits a rectangle that was updated.
    EXPECT_NEAR(list[0].pixelScale, list[0].rect.width / local.width, 1e-4f);
}

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, UiMeasureTest,
    ::testing::Values(
        MoveCase{"AnchoredPosition",
                 [](UiTest&, RectTransform*, RectTransform* item) {
                     item->SetAnchoredPosition({-30, -5});
                 }},
        MoveCase{"Size",
                 [](UiTest&, RectTransform*, RectTransform* item) {
                     item->SetSizeDelta({80, 90});
                 }},
        MoveCase{"Anchors",
                 [](UiTest&, RectTransform*, RectTransform* item) {
                     item->SetAnchors({0, 0}, {0.5f, 1});
                 }},
        MoveCase{"Pivot",
                 [](UiTest&, RectTransform*, RectTransform* item) {
                     item->SetPivot({0, 0});
                 }},
        MoveCase{"ParentResized",
                 [](UiTest&, RectTransform* panel, RectTransform*) {
                     // Moves the panel's top right corner, and the item with it, though nothing on
                     // the item itself is touched.
                     panel->SetOffsetMax({-100, 30});
                 }},
        MoveCase{"ParentMoved",
                 [](UiTest&, RectTransform* panel, RectTransform*) {
                     // Goes through the plain transform instead of the anchored position, so
                     // changes made by either road have to be noticed.
                     panel->transform()->SetLocalPosition({25, -60, 0});
                 }},
        MoveCase{"ParentScaled",
                 [](UiTest&, RectTransform* panel, RectTransform*) {
                     panel->transform()->SetLocalScale({1.3f, 1.3f, 1});
                 }},
        MoveCase{"SizeAlongOneAxis",
                 [](UiTest&, RectTransform*, RectTransform* item) {
                     item->SetSizeWithCurrentAnchors(1, 15);
                 }},
        MoveCase{"ScreenResized",
                 [](UiTest&, RectTransform*, RectTransform*) { Screen::Set(720, 1000); }},
        MoveCase{"ScalerReferenceChanged",
                 [](UiTest&, RectTransform* panel, RectTransform*) {
                     // The callback is not handed the canvas, so it is reached as the panel's
                     // parent. This holds only while the panel sits directly under it.
                     GameObject* canvas = panel->transform()->parent()->gameObject();
                     canvas->GetComponent<CanvasScaler>()->referenceResolution = {400, 600};
                 }},
        MoveCase{"ScaledBackAfterAFrame",
                 [](UiTest& test, RectTransform*, RectTransform* item) {
                     item->transform()->SetLocalScale({1.5f, 1.5f, 1});
                     // Makes a list at scale 1.5 before going back to 1. The final rectangles
                     // equal the first ones, so the list has to drop the newer values rather than
                     // take the item for unchanged.
                     test.engine.Step();
                     item->transform()->SetLocalScale({1, 1, 1});
                 }}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A button's groups are looked up again when the tree changes, and read as they stand.
struct GroupCase {
    // The flag is the answer the button must give after the change. The button's own switch is
    // left alone in these cases, so only the groups above decide.
    const char* name;
    std::function<void(GameObject* canvas, GameObject* panel, GameObject* button)> change;
    bool interactable;
};

class ButtonGroupTest : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ButtonGroupTest, InteractableFollowsTheGroupsAbove) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, {}, "Panel")->gameObject();
    GameObject* button = MakeImage(panel, {}, Color::White(), "Button")->gameObject();
    Button* b = button->AddComponent<Button>();
    engine.Step();
    // Also makes the button look up its groups before the change, so that there is an earlier
    // answer which could go stale.
    ASSERT_TRUE(b->IsInteractable());
    GetParam().change(canvas, panel, button);
    EXPECT_EQ(b->IsInteractable(), GetParam().interactable);
    // Works the answer out by a direct query, so a failure tells whether the button's kept groups
    // or the row's expectation is wrong.
    EXPECT_EQ(b->interactable && CanvasGroup::InteractableOf(button), GetParam().interactable)
        << "the uncached answer";
}

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ButtonGroupTest,
    ::testing::Values(GroupCase{"GroupAddedAbove",
                                [](GameObject*, GameObject* p, GameObject*) {
                                    p->AddComponent<CanvasGroup>()->interactable = false;
                                },
                                false},
                      GroupCase{"GroupTurnedOff",
                                [](GameObject* c, GameObject*, GameObject*) {
                                    auto* g = c->AddComponent<CanvasGroup>();
                                    g->interactable = false;
                                    // A disabled group has no say, so its false flag must not
                                    // reach the button.
                                    g->SetEnabled(false);
                                },
                                true},
                      GroupCase{"GroupDestroyed",
                                [](GameObject*, GameObject* p, GameObject*) {
                                    auto* g = p->AddComponent<CanvasGroup>();
                                    g->interactable = false;
                                    // The group comes and goes between two questions to the
                                    // button, which must end up neither locked by it nor holding
                                    // on to it.
                                    engine::DestroyImmediate(g);
                                },
                                true},
                      GroupCase{"IgnoringParentsStopsTheWalk",
                                [](GameObject* c, GameObject* p, GameObject*) {
                                    c->AddComponent<CanvasGroup>()->interactable = false;
                                    // The panel's group is itself interactable and cuts off what
                                    // lies above it, so the lock on the canvas does not reach the
                                    // button.
                                    p->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
                                },
                                true},
                      GroupCase{"MovedUnderALockedParent",
                                [](GameObject* c, GameObject*, GameObject* b) {
                                    GameObject* locked =
                                        GameObject::Create("Locked", c->transform());
                                    locked->AddComponent<CanvasGroup>()->interactable = false;
                                    // The button is the only thing that moves. It leaves the
                                    // unlocked panel for a parent whose group is already locked,
                                    // so its groups must be looked up afresh.
                                    b->transform()->SetParent(locked->transform());
                                },
                                false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A frame whose pass keeps the last list whole must give the list a fresh walk of the trees
// gives. Every input of the pass has a change here; a seeded schedule mixes them with still
// frames, and looks at the list at once or only after the frame's own pass.
struct Scene {
    // Canvases and scalers run in step: entry k of one belongs to entry k of the other, and
    // `ExpectFresh` relies on that.
    std::vector<GameObject*> canvases;
    std::vector<CanvasScaler*> scalers;
    std::vector<RectTransform*> rects;  // not the canvases'
    std::vector<Image*> images;
    std::vector<CanvasGroup*> groups;
};

// One kind of change. The callback picks its target and values from the shared generator, so a
// seed fixes the whole run.
struct InputCase {
    const char* name;
    std::function<void(Scene&, std::mt19937&)> change;
};

template <class T>
T* Pick(const std::vector<T*>& from, std::mt19937& g) {
    // Both bounds are inclusive, hence the minus one. The vector must not be empty: its unsigned
    // size would wrap to a huge upper bound.
    return from[engine::UniformInt<size_t>(g, 0, from.size() - 1)];
}

// Picks one of 1001 evenly spaced values with both ends reachable. From -20 to 300, a draw of 500
// gives -20 + 320 * 0.5 = 140.
float Draw(std::mt19937& g, float lo, float hi) {
    return lo + (hi - lo) * float(engine::UniformInt<int>(g, 0, 1000)) / 1000.0f;
}

Vec2 DrawVec(std::mt19937& g, float lo, float hi) {
    // Braces evaluate from left to right, so x takes the first draw and y the second; as plain
    // call arguments the order would be left to the compiler.
    return {Draw(g, lo, hi), Draw(g, lo, hi)};
}

void Toggle(Component* c) {
    c->SetEnabled(!c->enabled());
}

// Takes the flag by reference and writes it with no setter call, so the component gets no chance
// to report the change and the pass has to see it by itself.
void Flip(bool& flag) {
    flag = !flag;
}

// Built on the first call and shared after that. The schedule picks rows by index, so adding,
// removing or reordering rows changes what a given seed runs.
const std::vector<InputCase>& Inputs() {
    static const std::vector<InputCase> inputs{
        {"Moved",
         [](Scene& s, std::mt19937& g) {
             Pick(s.rects, g)->transform()->SetLocalPosition(Vec3(DrawVec(g, -200, 200), 0));
         }},
        {"Scaled",
         [](Scene& s, std::mt19937& g) {
             Pick(s.rects, g)->transform()->SetLocalScale(Vec3(DrawVec(g, 0.5f, 2), 1));
         }},
        {"Turned",
         [](Scene& s, std::mt19937& g) {
             Pick(s.rects, g)->transform()->SetLocalEulerAngles({0, 0, Draw(g, -40, 40)});
         }},
        {"AnchoredPosition",
         [](Scene& s, std::mt19937& g) {
             Pick(s.rects, g)->SetAnchoredPosition(DrawVec(g, -90, 90));
         }},
        {"SizeDelta",
         [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->SetSizeDelta(DrawVec(g, -20, 300)); }},
        {"Anchors",
         [](Scene& s, std::mt19937& g) {
             // The upper anchor is the lower one plus something from 0 to 0.5, so it is never
             // below it and never above 1: 0.3 and 0.4 give 0.3 to 0.7.
             const Vec2 lo = DrawVec(g, 0, 0.5f);
             Pick(s.rects, g)->SetAnchors(lo, lo + DrawVec(g, 0, 0.5f));
         }},
        {"AnchorMax",
         [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->SetAnchorMax(DrawVec(g, 0.5f, 1)); }},
        {"Pivot", [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->SetPivot(DrawVec(g, 0, 1)); }},
        {"OffsetMin",
         [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->SetOffsetMin(DrawVec(g, -30, 30)); }},
        {"OffsetMax",
         [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->SetOffsetMax(DrawVec(g, -30, 30)); }},
        {"SizeAlongOneAxis",
         [](Scene& s, std::mt19937& g) {
             Pick(s.rects, g)
                 ->SetSizeWithCurrentAnchors(engine::UniformInt<int>(g, 0, 1), Draw(g, 10, 200));
         }},
        {"Stretched", [](Scene& s, std::mt19937& g) { Pick(s.rects, g)->Stretch(); }},
        {"ObjectShownOrHidden",
         [](Scene& s, std::mt19937& g) {
             GameObject* o = Pick(s.rects, g)->gameObject();
             // Flips the object's own flag, not whether it shows, so an object under a hidden
             // parent changes too and must be right once the parent returns.
             o->SetActive(!o->activeSelf());
         }},
        {"ImageEnabledOrDisabled", [](Scene& s, std::mt19937& g) { Toggle(Pick(s.images, g)); }},
        {"RectEnabledOrDisabled", [](Scene& s, std::mt19937& g) { Toggle(Pick(s.rects, g)); }},
        {"GroupEnabledOrDisabled", [](Scene& s, std::mt19937& g) { Toggle(Pick(s.groups, g)); }},
        {"GroupAlpha",
         [](Scene& s, std::mt19937& g) { Pick(s.groups, g)->alpha = Draw(g, -0.2f, 1.2f); }},
        {"GroupInteractable",
         [](Scene& s, std::mt19937& g) { Flip(Pick(s.groups, g)->interactable); }},
        {"GroupBlocksRaycasts",
         [](Scene& s, std::mt19937& g) { Flip(Pick(s.groups, g)->blocksRaycasts); }},
        {"GroupIgnoresParents",
         [](Scene& s, std::mt19937& g) { Flip(Pick(s.groups, g)->ignoreParentGroups); }},
        {"ScalerReference",
         [](Scene& s, std::mt19937& g) {
             Pick(s.scalers, g)->referenceResolution = DrawVec(g, 300, 2000);
         }},
        {"ScalerMatch",
         [](Scene& s, std::mt19937& g) { Pick(s.scalers, g)->matchWidthOrHeight = Draw(g, 0, 1); }},
        {"ScalerMode",
         [](Scene& s, std::mt19937& g) {
             CanvasScaler* c = Pick(s.scalers, g);
             // Switches to the other mode, so a second pick of the same scaler brings the earlier
             // mode back, with a newly drawn factor.
             c->uiScaleMode = c->uiScaleMode == CanvasScaler::ScaleMode::ConstantPixelSize
                                  ? CanvasScaler::ScaleMode::ScaleWithScreenSize
                                  : CanvasScaler::ScaleMode::ConstantPixelSize;
             c->scaleFactor = Draw(g, 0.5f, 3);
         }},
        {"ScalerEnabledOrDisabled", [](Scene& s, std::mt19937& g) { Toggle(Pick(s.scalers, g)); }},
        {"ScreenResized",
         [](Scene&, std::mt19937& g) {
             // Both sides are drawn from the same range, so wide and tall screens both come up.
             Screen::Set(engine::UniformInt<int>(g, 300, 1400),
                         engine::UniformInt<int>(g, 300, 1400));
         }},
        {"SortingOrder",
         [](Scene& s, std::mt19937& g) {
             // Five values for two canvases let them swap places or tie, so the order of the list
             // is tested as well as its contents.
             Pick(s.canvases, g)->GetComponent<Canvas>()->sortingOrder =
                 engine::UniformInt<int>(g, -2, 2);
         }},
        {"Still", [](Scene&, std::mt19937&) {}},
    };
    return inputs;
}

class UiKeptListTest : public UiTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Two canvases; in the first a panel with a group holds a row with a group of its own, with
    // images in it and beside it.
    Scene Build() {
        Scene s;
        for (int k = 0; k < 2; ++k) {
            s.canvases.push_back(MakeCanvas(k, "Canvas" + std::to_string(k)));
            s.scalers.push_back(s.canvases.back()->GetComponent<CanvasScaler>());
        }
        RectTransform* panel =
            MakeRect(s.canvases[0], {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, "Panel");
        RectTransform* row = MakeRect(
            panel->gameObject(), {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {-20, 120}}, "Row");
        // Later lines append the images' rectangles, so panel and row stay first and the last
        // entry belongs to the last image built.
        s.rects = {panel, row};
        // The row sits inside the panel, so its two images are under both groups, which tests how
        // alpha and the flags combine.
        for (GameObject* o : {panel->gameObject(), row->gameObject()})
            s.groups.push_back(o->AddComponent<CanvasGroup>());
        const std::pair<GameObject*, RectLayout> images[] = {
            {row->gameObject(), {{0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {80, 0}}},
            {row->gameObject(), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-5, 10}, {60, 60}}},
            {panel->gameObject(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {200, 50}}},
            {s.canvases[1], {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -30}, {150, 90}}},
        };
        for (const auto& [parent, layout] : images) {
            Image* image = MakeImage(parent, layout, Color::White(), "Image");
            // Gives the image a stretched child that follows its size. The child is kept out of
            // the scene's lists, so it mostly changes through its parent.
            MakeImage(image->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-4, -4}},
                      Color::White(), "Inner");
            s.images.push_back(image);
            s.rects.push_back(image->rectTransform());
        }
        // Adds the inner image of the second canvas's image, so one child can be switched off on
        // its own. It is found through the last rectangle, so nothing may be appended to that list
        // between the loop and here.
        s.images.push_back(
            s.rects.back()->transform()->children()[0]->gameObject()->GetComponent<Image>());
        return s;
    }

    // The engine's list against a fresh walk of the same trees.
    void ExpectFresh(const Scene& s, const std::string& where) {
        // The canvases keep their scale between changes: it must be the one worked out afresh.
        const Vec2 screen(float(Screen::width()), float(Screen::height()));
        // Compared exactly, not within a tolerance. A canvas whose scaler is disabled must report
        // 1.
        for (size_t k = 0; k < s.canvases.size(); ++k)
            EXPECT_EQ(s.canvases[k]->GetComponent<Canvas>()->scaleFactor(),
                      s.scalers[k]->enabled() ? s.scalers[k]->ComputeScale(screen) : 1.0f)
                << where << ", canvas " << k;
        // Copied out before the fresh system walks the same canvases, so that walk has no part in
        // the list being tested.
        const std::vector<UiSystem::Element> kept = ui.Collect();
        UiSystem fresh;
        // The fresh system knows only these canvases. One added to the test but not to the scene
        // would make the sizes differ.
        for (GameObject* c : s.canvases) fresh.Register(c->GetComponent<Canvas>());
        const std::vector<UiSystem::Element>& want = fresh.Collect();
        ASSERT_EQ(kept.size(), want.size()) << where;
        for (size_t i = 0; i < kept.size(); ++i) {
            const UiSystem::Element& a = kept[i];
            const UiSystem::Element& b = want[i];
            SCOPED_TRACE(where + ", element " + std::to_string(i));
            // Stops at the first different graphic, because comparing the fields of two unrelated
            // elements would only add noise.
            ASSERT_EQ(a.graphic, b.graphic);
            EXPECT_EQ(a.canvas, b.canvas);
            ExpectRect(a.rect, b.rect, 1e-2f);
            // The schedule draws alpha from -0.2 to 1.2, so both systems must also agree on values
            // outside 0 to 1.
            EXPECT_NEAR(a.alpha, b.alpha, 1e-6f);
            // The tolerance grows with scales above 1 and stays fixed below: 4e-4 at a scale of 4,
            // 1e-4 at 0.5.
            EXPECT_NEAR(a.pixelScale, b.pixelScale, 1e-4f * std::max(1.0f, b.pixelScale));
            EXPECT_NEAR(a.canvasScale, b.canvasScale, 1e-6f);
            EXPECT_EQ(a.blocksRaycasts, b.blocksRaycasts);
            EXPECT_EQ(a.interactable, b.interactable);
        }
    }
};

TEST_P(UiKeptListTest, EveryInputOfThePassShowsInTheList) {
    Scene s = Build();
    engine.Step();
    ExpectFresh(s, "at the start");
    std::mt19937 g(GetParam());
    const std::vector<InputCase>& inputs = Inputs();
    // Read after the first comparison, so building the scene is not counted.
    const uint64_t walks = ui.walkCount();
    // An assert inside `ExpectFresh` leaves only that function, so the loop checks for it here;
    // otherwise one wrong list would be reported again in frame after frame.
    for (int frame = 0; frame < 400 && !HasFatalFailure(); ++frame) {
        const InputCase& input = inputs[engine::UniformInt<size_t>(g, 0, inputs.size() - 1)];
        input.change(s, g);
        const std::string where = std::string(input.name) + " in frame " + std::to_string(frame);
        // In about one frame in four the list is read before the step. In the others the engine's
        // own pass meets the change first, which tests it without an earlier `Collect()` having
        // brought the list up to date.
        if (engine::UniformInt<int>(g, 0, 3) == 0) ExpectFresh(s, where + ", at once");
        engine.Step();
        ExpectFresh(s, where);
    }
    // A full run asks for the list at least 400 times here, besides the engine's own passes, so a
    // count below 400 shows that some of them kept the list.
    EXPECT_LT(ui.walkCount() - walks, 400u) << "still frames keep the list whole";
}

// Three fixed seeds give three schedules that repeat from run to run, so a failure can be
// replayed.
INSTANTIATE_TEST_SUITE_P(Seeds, UiKeptListTest, ::testing::Values(1u, 2u, 3u));

TEST_F(UiTest, AStillFrameKeepsTheListWhole) {
    GameObject* canvas = MakeCanvas();
    MakeImage(canvas, {});
    engine.Step();
    const uint64_t walks = ui.walkCount();
    engine.Step();
    engine.Step();
    // Checked before `Collect()` is called, so the count covers the two steps alone.
    EXPECT_EQ(ui.walkCount(), walks);
    EXPECT_EQ(ui.Collect().size(), 1u);
}

}  // namespace
}  // namespace uitest
