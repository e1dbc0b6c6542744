/*
 * Builds the rating popup as a template: registering it stores a build function, which makes the
 * canvas, backdrop, panel, texts, stars and buttons on the root object it is given. The controller
 * component is added before the panel, and its fields are filled as the objects appear. A star
 * press goes to the controller's StarClicked with the star's index, while the rate and close
 * buttons are just handed to the controller. Each button also gets a click sound, played on a
 * throwaway object that is destroyed afterwards.
 */
#include "content/RateUSPopupTemplate.h"
#include "content/ContentData.h"
#include "content/Icons.h"
#include "content/UiKit.h"
#include "engine/ui/SafeAreaFitter.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rateus/RateUIController.h"

namespace {

using content::UiChild;

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

constexpr int kStarCount = 5;

// Built on the first call and shared by every popup after that; the static pointer keeps it alive
// between popups.
std::shared_ptr<const engine::AnimatorController> PopupAnimations() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        using engine::AnimKey;
        using engine::AnimProperty;
        auto idle = std::make_shared<engine::AnimationClip>();
        idle->name = "Idle";
        idle->Add("", AnimProperty::LocalScale, {{0, Vec3(1)}});
        auto show = std::make_shared<engine::AnimationClip>();
        show->name = "Show";
        // Grows from 0.6 to 1.06 of full size in 0.18 s, then settles at exactly 1 by 0.25 s.
        show->Add("", AnimProperty::LocalScale,
                  {{0, Vec3(0.6f)}, {0.18f, Vec3(1.06f)}, {0.25f, Vec3(1)}});
        auto hide = std::make_shared<engine::AnimationClip>();
        hide->name = "Hide";
        // The shrink lasts 0.22 s, so destroying the popup sooner would cut it short.
        hide->Add("", AnimProperty::LocalScale, {{0, Vec3(1)}, {0.22f, Vec3(0.01f)}});

        auto c = std::make_shared<engine::AnimatorController>();
        // Trigger, state and transition are tied together by these strings alone, so a rename has
        // to reach all of them and the code that sets the trigger.
        c->AddParameter("Show", engine::AnimParamType::Trigger);
        c->AddParameter("Hide", engine::AnimParamType::Trigger);
        c->AddState("Idle", idle);
        c->AddState("Show", show);
        c->AddState("Hide", hide);
        c->AddTransition({"", "Show", {{"Show"}}, 0, false, 1, true});
        c->AddTransition({"", "Hide", {{"Hide"}}, 0, false, 1, true});
        return c;
    }();
    return controller;
}

// Waits the given time plus a 0.1 s margin, then destroys the object: a 0.3 s click is gone after
// 0.4 s. The audio source sits on that object, so removing it earlier would cut the sound off.
engine::Routine Gone(GameObject* go, float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds + 0.1f};
    engine::Destroy(go);
}

// A press clicks as every control of the game does, on an object of its own: the rate button
// hides itself as it is pressed and five stars destroy the popup.
void Clicks(engine::Button* button) {
    const content::SoundSpec* spec = content::Content().Sound("click");
    if (!spec) return;
    // Loaded once while the popup is built and shared with the listener, so a press has nothing to
    // load. Without a "click" entry in the content the button simply stays silent.
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(spec->file);
    const float volume = spec->volume;
    button->onClick.Add([clip, volume] {
        if (!clip) return;
        GameObject* go = GameObject::Create("RateUsClick");
        go->AddComponent<engine::AudioSource>()->PlayOneShot(clip, volume);
        // Real seconds: the game's time stands still under the popup.
        engine::StartRoutine(go->GetComponent<engine::AudioSource>(), Gone(go, clip->length()));
    });
}

engine::Button* AddButton(GameObject* go, const engine::Sprite& face, Color color) {
    content::Picture(go, face, color, true);
    auto* button = go->AddComponent<engine::Button>();
    Clicks(button);
    return button;
}

// In the game's style: a rounded dark panel, the game's font and colours, gold stars large
// enough for a thumb.
void BuildRateUSPopup(GameObject& root) {
    using content::Laid;
    using content::LaidLabel;
    namespace icons = content::icons;
    const content::ContentData& data = content::Content();
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->sortingOrder = 200;
    root.AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    auto* controller = root.AddComponent<RateUsSystem::RateUIController>();
    controller->FillStar = content::icons::FillStar();
    controller->NoFillStar = content::icons::NoFillStar();

    // Catches taps so nothing behind the popup reacts.
    GameObject* backdrop = UiChild("Backdrop", &root, {0, 0}, {1, 1});
    const Color ink = data.Color("ink");
    backdrop->AddComponent<engine::Image>()->color = Color(ink.r, ink.g, ink.b, 0.7f);

    // The backdrop hangs on the root and dims the whole screen; the panel goes under this fitted
    // area instead, so it stays within the safe insets.
    GameObject* safe = content::Stretched("SafeArea", &root);
    safe->AddComponent<engine::SafeAreaFitter>();
    GameObject* popup = Laid("rateus.panel", "Popup", safe);
    content::Picture(popup, icons::RoundedPanel(), data.Color("panel"), true);
    auto* animator = popup->AddComponent<engine::Animator>(PopupAnimations());
    animator->useUnscaledTime = true;  // the game's time eases to a stop under the popup
    controller->Popup.reset(popup);

    GameObject* rateText = Laid("rateus.ask", "RateDescription", popup);
    LaidLabel("rateus.ask.text", rateText);
    controller->RateDescription.reset(rateText);

    GameObject* thanksText = Laid("rateus.thanks", "ThanksDescription", popup);
    LaidLabel("rateus.thanks.text", thanksText);
    controller->ThanksDescription.reset(thanksText);
    // Built but switched off, so the popup opens with only the rating question showing.
    thanksText->SetActive(false);

    GameObject* stars = Laid("rateus.stars", "Stars", popup);
    const content::UiBox starBox = content::Layout("rateus.star");
    // Only the width of this box is used, as the distance from one star to the next.
    const content::UiBox stepBox = content::Layout("rateus.starStep");
    engine::Weak<RateUsSystem::RateUIController> owner(controller);
    for (int i = 0; i < kStarCount; ++i) {
        content::UiBox place = starBox;
        // The 2 is the middle index of five stars, which centres the row on starBox: a step of 100
        // gives offsets of -200, -100, 0, 100 and 200. A different kStarCount needs a different
        // middle.
        place.position.x += stepBox.size.x * (static_cast<float>(i) - 2);
        GameObject* star = content::UiChild("Star", stars, place);
        auto* image = star->AddComponent<engine::Image>();
        image->sprite = content::icons::NoFillStar();
        auto* button = star->AddComponent<engine::Button>();
        Clicks(button);
        // The controller is held weakly, so a press after it has gone does nothing. The index
        // counts from 0.
        button->onClick.Add([owner, i] {
            if (auto* c = owner.get()) c->StarClicked(i);
        });
        // Appended in loop order, so Stars[i] is the star whose press sends i.
        controller->Stars.emplace_back(image);
    }

    GameObject* rate = Laid("rateus.rate", "Rate", popup);
    controller->Rate.reset(AddButton(rate, icons::RoundedPanel(), data.Color("go")));
    LaidLabel("rateus.rate.text", UiChild("Text", rate, {0, 0}, {1, 1}));

    GameObject* close = Laid("rateus.close", "Close", popup);
    controller->Close.reset(AddButton(close, icons::Circle(), data.Color("card")));
    LaidLabel("rateus.close.text", UiChild("Text", close, {0, 0}, {1, 1}));
    // Inactive from the start: the popup opens without a close button until something switches it
    // on.
    close->SetActive(false);
}

}  // namespace

void RegisterRateUSPopupTemplate() {
    engine::Template::Register(engine::Template("RateUSPopup", &BuildRateUSPopup));
}
