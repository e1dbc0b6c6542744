// Sliders and input fields driven by scripted input, and the UI tween shorthands.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

// A 400 x 40 slider centred on screen (x 170..370 on screen) with a fill area and a fill.
class SliderTest : public UiTest {
public:
    // Two canvas units make one pixel here, so 400 x 40 units become 200 x 20 pixels around (270,
    // 480). The fill area stretches over the whole slider, which lets the fill's right anchor
    // stand directly for the value: 0.75 makes it 150 pixels wide. The closing step uses up frame
    // 0, so scripts in these tests start at frame 1.
    SliderTest() {
        GameObject* canvas = MakeCanvas();
        RectTransform* root =
            MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
        RectTransform* area = MakeRect(root->gameObject(),
                                       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Fill Area");
        fill = MakeImage(area->gameObject(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                         Color::Green(), "Fill");
        // The slider's object has no graphic of its own and the fill starts with no width, so this
        // transparent image is what a press lands on.
        MakeImage(root->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                  Color::Clear(), "Hit");
        slider = root->gameObject()->AddComponent<Slider>();
        slider->fillRect = fill->rectTransform();
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
        engine.Step();
    }
    Slider* slider;
    Image* fill;
    std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValueAndTheFill) {
    // The value is the distance from the left edge over the width: (320 - 170) / 200 = 0.75 for
    // the press and (220 - 170) / 200 = 0.25 for the move. The release at x = 100 lies left of the
    // slider and would give 0 if it were followed.
    script.PressAtFrame(1, {320, 480}).MoveAtFrame(2, {220, 480}).ReleaseAtFrame(3, {100, 480});
    engine.Step();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.75f, 1e-4f);
    ExpectRect(fill->rectTransform()->screenRect(), {170, 470, 150, 20}, 1e-2f);
    engine.Step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    engine.Step();  // the release outside does not move it
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // The press and the move each notify once; the release adds nothing.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NEAR(changes[1], 0.25f, 1e-4f);
}

TEST_F(SliderTest, ValuesClampRoundAndNotifyOnlyOnChange) {
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    // Rounds to 43 and notifies. Of the calls that follow, 43.2 gives the same 43 and stays
    // silent, 250 is clamped to 100 and notifies, and the 10 is stored without a call, so two
    // changes are recorded.
    slider->SetValue(42.6f);
    slider->SetValue(43.2f);  // rounds to the same 43
    slider->SetValue(250);
    slider->SetValueWithoutNotify(10);
    EXPECT_EQ(changes, (std::vector<float>{43, 100}));
    EXPECT_EQ(slider->value(), 10);
    EXPECT_NEAR(slider->normalizedValue(), 0.1f, 1e-6f);
    slider->interactable = false;
    // The script goes by absolute frame numbers and the constructor has already run one, so the
    // tap is set for the frame about to run. On a slider that reacts it would give 75.
    script.TapAtFrame(Time::frameCount(), {320, 480});
    engine.Step();
    EXPECT_EQ(slider->value(), 10);
}

class InputFieldTest : public UiTest {
public:
    // No step is run here, so a test's script can use frame 0. The box is 200 x 40 pixels around
    // (270, 480), and its image takes the press for the field.
    InputFieldTest() {
        GameObject* canvas = MakeCanvas();
        Image* box =
            MakeImage(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80}});
        label = MakeRect(box->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Text")
                    ->gameObject()
                    ->AddComponent<Text>();
        // Keeps the label from taking the hit in front of the box that carries the field.
        label->raycastTarget = false;
        hint = MakeRect(box->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                        "Placeholder")
                   ->gameObject()
                   ->AddComponent<Text>();
        hint->text = "Enter id";
        field = box->gameObject()->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.Add([this](const std::string& s) { values.push_back(s); });
        field->onEndEdit.Add([this](const std::string& s) { ended.push_back(s); });
    }
    InputField* field;
    Text* label;
    Text* hint;
    std::vector<std::string> values, ended;
};

TEST_F(InputFieldTest, ClickThenTypeEditAndEnd) {
    // The field has no focus in frame 0, so that text is dropped; the tap in frame 1 gives it
    // focus.
    script.TextAtFrame(0, "ignored").TapAtFrame(1, {270, 480});
    script.TextAtFrame(2, "ab").TextAtFrame(3, "\xC3\xA7");  // "ç", two bytes
    // Backspace has to remove both bytes of the last character, which leaves "ab" and not a broken
    // string. Return then ends the edit, so the "z" one frame later goes nowhere.
    script.KeyPressAtFrame(4, KeyCode::Backspace).KeyPressAtFrame(5, KeyCode::Return);
    script.TextAtFrame(6, "z");
    for (int i = 0; i < 8; ++i) engine.Step();
    // One call for each change of the text: the typed pair, the added character and the deletion.
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "ab\xC3\xA7", "ab"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(label->text, "ab");
    EXPECT_FALSE(hint->enabled());
}

TEST_F(InputFieldTest, LimitCountsCharactersAndAPressElsewhereEndsTheEdit) {
    field->characterLimit = 3;
    // Five characters in seven bytes. The limit of 3 keeps the two double-byte ones and the x,
    // five bytes in all; counting bytes would cut the second character in half.
    script.TapAtFrame(1, {270, 480}).TextAtFrame(2, "\xC3\xA7\xC3\xA7xyz");
    // The box ends at y = 500, so a tap at 900 misses it and takes the focus away, which reports
    // the end of the edit once.
    script.TapAtFrame(3, {270, 900});
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_EQ(field->text(), "\xC3\xA7\xC3\xA7x");
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_FALSE(field->isFocused());
    field->SetText("");
    engine.Step();
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UiTest, TweenShorthandsReachTheirEndsAndDieWithTheirTarget) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, {});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Image* img = MakeImage(panel->gameObject(), {});
    img->type = Image::Type::Filled;
    img->fillAmount = 0;
    bool faded = false;
    UiTweens::DoFade(group, 0, 0.4f).OnComplete([&] { faded = true; });
    UiTweens::DoColor(img, Color(1, 0, 0, 0.5f), 0.4f);
    UiTweens::DoFillAmount(img, 1, 0.4f).SetEase(Ease::Linear);
    UiTweens::DoAnchorPos(panel, {0, 220}, 0.4f);
    // After a single frame the fade must have begun but not jumped to its end, hence the two
    // strict comparisons.
    engine.Step();
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    // Enough frames to pass the 0.4 seconds of all four tweens. The values below are compared
    // exactly, so a tween must finish on its end value and not merely near it.
    for (int i = 0; i < 30; ++i) engine.Step();
    EXPECT_TRUE(faded);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(img->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(img->fillAmount, 1);
    EXPECT_EQ(panel->anchoredPosition(), Vec2(0, 220));

    // A full second long, so it is still running when its image is destroyed.
    UiTweens::DoFade(img, 1, 1);
    EXPECT_EQ(Tweens::ActiveCount(img), 1);
    DestroyImmediate(img->gameObject());
    engine.Step();  // a tween of a destroyed image ends without touching it
    EXPECT_EQ(Tweens::ActiveCount(nullptr), 0);
}

}  // namespace
