// Hit tests and pointer dispatch: pointer-over-UI for the mouse and per finger, and button
// clicks from scripted mouse and touch input.
#include <algorithm>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

// A panel with a group, holding a button image at the screen rectangle (220, 455)-(320, 505).
class PointerTest : public UiTest {
public:
    // The panel fills the canvas but has no graphic, so rays can only hit the image. The button
    // sits on the image's own object and each click raises the counter. No step is run here, so
    // scripts in these tests count from frame 0.
    PointerTest() {
        canvas = MakeCanvas();
        panel = MakeRect(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Panel")
                    ->gameObject()
                    ->AddComponent<CanvasGroup>();
        image = MakeImage(panel->gameObject(),
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
                          Color::White(), "ButtonImage");
        button = image->gameObject()->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
    }

    GameObject* canvas;
    CanvasGroup* panel;
    Image* image;
    Button* button;
    int clicks = 0;
    // The centre of the image. The other point is still inside the panel but well below the image,
    // so it hits nothing unless a cover is added.
    const Vec2 on{270, 480};
    const Vec2 off{270, 700};
};

TEST_F(PointerTest, MouseOverBlockingUi) {
    struct Row {
        const char* name;
        std::function<void(PointerTest&)> change;
        Vec2 at;
        bool over;
    };
    // The left and top edges belong to the image and the right edge does not: x = 220 is over it
    // and x = 320 is already past it. Alpha and blocking are separate, so a group faded to 0 still
    // stops the pointer.
    const Row rows[] = {
        {"over the image", [](PointerTest&) {}, {270, 480}, true},
        {"on its top-left edge", [](PointerTest&) {}, {220, 455}, true},
        {"just past its right edge", [](PointerTest&) {}, {320, 480}, false},
        {"elsewhere", [](PointerTest&) {}, {270, 700}, false},
        {"not a raycast target",
         [](PointerTest& t) { t.image->raycastTarget = false; },
         {270, 480},
         false},
        {"group stops blocking",
         [](PointerTest& t) { t.panel->blocksRaycasts = false; },
         {270, 480},
         false},
        {"invisible group still blocks",
         [](PointerTest& t) { t.panel->alpha = 0; },
         {270, 480},
         true},
        {"image hidden",
         [](PointerTest& t) { t.image->gameObject()->SetActive(false); },
         {270, 480},
         false},
        {"image disabled", [](PointerTest& t) { t.image->SetEnabled(false); }, {270, 480}, false},
        {"canvas hidden", [](PointerTest& t) { t.canvas->SetActive(false); }, {270, 480}, false},
    };
    // All rows run on the same fixture, so whatever a row changes has to be put back at the end of
    // the loop. A new row that touches another property needs its own line there.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(*this);
        // Fed before the step, so that the frame handles the new position together with the change
        // just made.
        Input::Feed(InputEvent::MouseMove(row.at));
        engine.Step();
        EXPECT_EQ(events.IsPointerOverGameObject(), row.over);
        // Put everything back for the next row.
        image->raycastTarget = true;
        image->SetEnabled(true);
        image->gameObject()->SetActive(true);
        canvas->SetActive(true);
        panel->blocksRaycasts = true;
        panel->alpha = 1;
    }
}

TEST_F(PointerTest, NoMouseSeenMeansNotOver) {
    engine.Step();
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(PointerTest, EachFingerIsTestedByItsId) {
    // Finger 3 goes down on the image and finger 4 beside it, both in frame 0; finger 3 lifts in
    // frame 2.
    script.TouchDownAtFrame(0, 3, on).TouchDownAtFrame(0, 4, off).TouchUpAtFrame(2, 3, on);
    engine.Step();
    EXPECT_TRUE(events.IsPointerOverGameObject(3));
    EXPECT_FALSE(events.IsPointerOverGameObject(4));
    EXPECT_FALSE(events.IsPointerOverGameObject(5));  // no such touch
    engine.Step();
    engine.Step();  // finger 3 lifts: still reported over in the frame it ends
    EXPECT_TRUE(events.IsPointerOverGameObject(3));
    engine.Step();
    // One frame after it lifted the id is unknown again. Finger 4 is still down but has never been
    // over the image.
    EXPECT_FALSE(events.IsPointerOverGameObject(3));
    EXPECT_FALSE(events.IsPointerOverGameObject(4));
}

TEST_F(PointerTest, ALaterSiblingOnTopTakesTheHit) {
    // Completely transparent, yet it takes the hit: being a raycast target counts, not being
    // visible.
    Image* cover = MakeImage(panel->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                             Color::Clear(), "Cover");
    engine.Step();
    EXPECT_EQ(events.RaycastObject(on), cover->gameObject());
    image->transform()->SetAsLastSibling();
    engine.Step();
    EXPECT_EQ(events.RaycastObject(on), image->gameObject());
    // The image is on top now but does not reach this point, so the ray falls through to the
    // cover.
    EXPECT_EQ(events.RaycastObject(off), cover->gameObject());
}

// A cover that takes no rays lets the ray through to what lies under it; the list drawn after
// the ray still holds every graphic.
TEST_F(PointerTest, ARayPassesACoverThatTakesNoneAndTheDrawnListStaysWhole) {
    Image* cover = MakeImage(panel->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                             Color::Clear(), "Cover");
    cover->raycastTarget = false;
    engine.Step();
    // Counted before any ray is cast, with the cover included, to have something to compare with
    // afterwards.
    const size_t drawn = ui.Collect().size();
    EXPECT_EQ(events.RaycastObject(on), image->gameObject());
    // The cover is skipped and the panel has no graphic, so nothing is left to hit here.
    EXPECT_EQ(events.RaycastObject(off), nullptr);
    const auto& list = ui.Collect();
    // Skipping the cover must be a matter of the ray alone. If it were taken out of the shared
    // elements, it would also vanish from what is drawn.
    EXPECT_EQ(list.size(), drawn);
    EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                            [&](const UiSystem::Element& e) { return e.graphic == cover; }));
}

// The setup changes the tree first and the input is scripted after it, both before the first frame
// runs. The two points are passed in because the rows are written outside the fixture and cannot
// see its members.
struct ClickRow {
    const char* name;
    std::function<void(PointerTest&)> setup;
    // Scripts frames from 1 on; the fixture runs 8 frames.
    std::function<void(ScriptedInput&, Vec2 on, Vec2 off)> input;
    int clicks;
};

void PrintTo(const ClickRow& row, std::ostream* os) {
    *os << row.name;
}

class ButtonClickTest : public PointerTest, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(ButtonClickTest, ClicksFromScriptedInput) {
    GetParam().setup(*this);
    GetParam().input(script, on, off);
    // Runs frames 0 to 7, and the last scripted event is in frame 5, so a late or repeated click
    // would still be counted.
    for (int i = 0; i < 8; ++i) engine.Step();
    EXPECT_EQ(clicks, GetParam().clicks);
}

void Nothing(PointerTest&) {}
void Tap(ScriptedInput& s, Vec2 on, Vec2) {
    s.TapAtFrame(1, on);
}
// Added after the button's image under the same parent, so it lies on top of it. It is returned so
// that a row can change it further.
Image* Cover(PointerTest& t) {
    return UiTest::MakeImage(t.panel->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                             Color::Clear(), "Cover");
}

// A click needs a press and a release of the same pointer on the same button; either one alone
// gives 0.
const ClickRow kClickRows[] = {
    {"TapInsideOneFrame", Nothing, Tap, 1},
    {"PressHoldReleaseOnIt", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2) { s.PressAtFrame(1, on).ReleaseAtFrame(5, on); }, 1},
    {"PressOnItReleaseElsewhere", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2 off) {
         s.PressAtFrame(1, on).MoveAtFrame(2, off).ReleaseAtFrame(3, off);
     },
     0},
    {"PressElsewhereReleaseOnIt", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2 off) { s.PressAtFrame(1, off).ReleaseAtFrame(2, on); }, 0},
    // The mouse copy of the touch must not click a second time.
    {"TouchTap", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2) { s.TouchDownAtFrame(1, 9, on).TouchUpAtFrame(1, 9, on); },
     1},
    {"TwoFingersTapTogether", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2) {
         // Each finger keeps its own press, so two fingers give two clicks even though they lift
         // in the opposite order.
         s.TouchDownAtFrame(1, 1, on).TouchDownAtFrame(1, 2, on);
         s.TouchUpAtFrame(2, 2, on).TouchUpAtFrame(3, 1, on);
     },
     2},
    {"CancelledTouch", Nothing,
     [](ScriptedInput& s, Vec2 on, Vec2) {
         // A cancelled touch ends without a release, so the press is dropped although the finger
         // never left the button.
         s.TouchDownAtFrame(1, 9, on).AtFrame(2, InputEvent::TouchCancel(9, on));
     },
     0},
    {"RightButton", Nothing, [](ScriptedInput& s, Vec2 on, Vec2) { s.TapAtFrame(1, on, 1); }, 0},
    {"ButtonNotInteractable", [](PointerTest& t) { t.button->interactable = false; }, Tap, 0},
    {"GroupNotInteractable", [](PointerTest& t) { t.panel->interactable = false; }, Tap, 0},
    {"ButtonDisabled", [](PointerTest& t) { t.button->SetEnabled(false); }, Tap, 0},
    {"CoveredByALaterSibling", [](PointerTest& t) { Cover(t); }, Tap, 0},
    {"CoverTakesNoRaycasts", [](PointerTest& t) { Cover(t)->raycastTarget = false; }, Tap, 1},
    {"ChildLabelHitsForItsButton",
     [](PointerTest& t) {
         // The label lies over the whole image and takes the hit itself, so the click has to
         // travel up to the button on its parent.
         UiTest::MakeImage(t.image->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                           Color::Black(), "Label");
     },
     Tap, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, ButtonClickTest, ::testing::ValuesIn(kClickRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PointerTest, ReleaseAfterTheButtonWasHiddenDoesNotClick) {
    // With no frame run before, the first step is frame 0, the press comes in the second and the
    // release in the fourth.
    script.PressAtFrame(1, on).ReleaseAtFrame(3, on);
    engine.Step();
    engine.Step();
    EXPECT_TRUE(button->isPressed());
    // Hidden between press and release, so the release finds no button under the pointer.
    image->gameObject()->SetActive(false);
    engine.Step();
    engine.Step();  // released while hidden
    image->gameObject()->SetActive(true);
    // One more frame after it is shown again, so a press kept from before would have its chance to
    // turn into a click.
    engine.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(PointerTest, PressTintsTheTargetGraphic) {
    script.PressAtFrame(1, on).ReleaseAtFrame(3, on);
    engine.Step();
    engine.Step();
    // Two steps have run, frames 0 and 1, so the button is held at this point.
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    engine.Step();
    engine.Step();
    // Frame 2 still holds the button and frame 3 releases it, which brings back the normal tint.
    EXPECT_EQ(image->tint(), button->colors.normalColor);
    // Changes the group and not the button, so the tint must follow what the button may do and not
    // just its own flag.
    panel->interactable = false;
    engine.Step();
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    EXPECT_EQ(image->color, Color::White());  // the tint never touches the colour itself
}

}  // namespace
