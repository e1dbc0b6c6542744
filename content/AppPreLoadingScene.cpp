/*
 * Builds the start-up loading screen in code and registers its builder under the AppPreLoading
 * scene name. The builder makes two separate trees: a canvas with the backdrop, title and progress
 * bar, and a start object that is told to load the Game scene. The bar's slider links the parts:
 * it is handed to the PreLoadingUIController, and LoadingBar reads it to move the fill on screen.
 */
#include "content/AppPreLoadingScene.h"
#include "content/UiKit.h"

#include "app/AppPreLoadingStart.h"
#include "app/FadeCanvas.h"
#include "app/PreLoadingUIController.h"
#include "app/ScenesName.h"
#include "content/LoadingBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using content::UiChild;

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

engine::Slider* BuildProgressBar(GameObject* screen) {
    // The two y anchors are equal, so 36 is the bar's whole height, while its width comes from the
    // x anchors: 800 on a canvas 1000 wide.
    GameObject* bar = UiChild("ProgressBar", screen, {0.1f, 0.18f}, {0.9f, 0.18f}, {0, 36});
    auto* back = bar->AddComponent<engine::Image>();
    back->color = Color(0.12f, 0.14f, 0.2f, 1);
    auto* slider = bar->AddComponent<engine::Slider>();
    // Progress is in percent, so 50 stands for half the bar.
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->interactable = false;  // it shows the load; nobody drags it
    slider->transition = engine::Selectable::Transition::None;

    GameObject* area = UiChild("Fill Area", bar, {0, 0}, {1, 1});
    // The slider's own fill holds the reported progress unseen; the one shown eases after it.
    GameObject* fill = UiChild("Fill", area, {0, 0}, {0, 1});
    slider->fillRect.reset(RectTransform::Of(fill));
    slider->SetValueWithoutNotify(0);
    // Both x anchors start at 0, so this fill has no width until LoadingBar widens it.
    GameObject* shown = UiChild("ShownFill", area, {0, 0}, {0, 1});
    auto* fillImage = shown->AddComponent<engine::Image>();
    fillImage->color = Color(0.98f, 0.76f, 0.18f, 1);
    auto* ease = bar->AddComponent<content::LoadingBar>();
    ease->progress = slider;
    ease->fill = RectTransform::Of(shown);
    return slider;
}

void BuildAppPreLoading(engine::Scene&) {
    GameObject* canvasObject = GameObject::Create("PreLoadingCanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 100;  // over whatever the game scene draws while it loads
    canvasObject->AddComponent<engine::CanvasScaler>();

    GameObject* screen = UiChild("PreLoadingScreen", canvasObject, {0, 0}, {1, 1});
    auto* background = screen->AddComponent<engine::Image>();
    background->color = content::kPreLoadingBackdrop;
    // The group sits on the screen's root object, so its alpha covers the backdrop, title and bar
    // together.
    screen->AddComponent<engine::CanvasGroup>();
    screen->AddComponent<SceneSystem::FadeCanvas>();
    auto* preLoading = screen->AddComponent<SceneSystem::PreLoadingUIController>();

    // The anchors meet in one point, so the size given is the title's full size, whatever the
    // canvas measures.
    GameObject* title = UiChild("Title", screen, {0.5f, 0.6f}, {0.5f, 0.6f}, {900, 160});
    auto* titleText = title->AddComponent<engine::Text>();
    titleText->text = "Tollbrook";
    titleText->fontSize = 110;
    titleText->fontStyle = engine::FontStyle::Bold;
    titleText->alignment = engine::TextAnchor::MiddleCenter;
    titleText->color = Color::White();
    titleText->raycastTarget = false;

    preLoading->SetProgressBar(BuildProgressBar(screen));

    GameObject* start = GameObject::Create("AppPreLoadingStart");
    auto* startUp = start->AddComponent<SceneSystem::AppPreLoadingStart>();
    startUp->LoadingScene = SceneSystem::ScenesName::Game;
}

}  // namespace

void RegisterAppPreLoadingScene() {
    engine::SceneService::Register(SceneSystem::ToString(SceneSystem::ScenesName::AppPreLoading),
                                   &BuildAppPreLoading);
}
