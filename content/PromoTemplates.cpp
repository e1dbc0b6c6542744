/*
 * Builds the object trees of two promo views in code: a full-screen interstitial and a smaller
 * card with a video. Registration hands the two builder functions to the template registry under
 * fixed names. Each builder first turns the given root into a canvas, then adds a clickable panel
 * with a video surface and captions. The promo components attached along the way supply the
 * behaviour, while this code sets layout, colours and starting states.
 */
#include "content/PromoTemplates.h"

#include "content/Icons.h"
#include "content/UiKit.h"
#include "crosspromo/UI/PromoViews.h"
#include "crosspromo/UI/PromoWidgets.h"
#include "crosspromo/UI/VideoViewer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using content::Picture;
using content::Stretched;
using content::UiChild;
using engine::Color;
using engine::GameObject;
namespace icons = content::icons;
namespace promo = CrossPromoSystem::UI;

const Color kInk(0.12f, 0.14f, 0.2f, 1);
const Color kNight(0.06f, 0.08f, 0.13f, 1);
const Color kGreen(0.18f, 0.62f, 0.32f, 1);

engine::Text* Label(GameObject* go, const char* text, int size, Color color, bool bold) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = color;
    // Captions sit on top of clickable areas, so they must not catch the tap themselves.
    t->raycastTarget = false;
    return t;
}

// The order decides which view covers the other: the interstitial at 300 draws over the card at
// 250. The canvas group gives the whole view a single alpha.
GameObject* Root(GameObject& root, int order) {
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    root.AddComponent<engine::CanvasScaler>();
    root.AddComponent<engine::CanvasGroup>();
    return &root;
}

promo::VideoViewer* Video(GameObject* go, bool sound) {
    auto* image = go->AddComponent<engine::RawImage>();
    // White leaves the video frames untinted.
    image->color = Color::White();
    image->raycastTarget = false;
    auto* viewer = go->AddComponent<promo::VideoViewer>();
    viewer->UseSound = sound;
    viewer->Loop = true;
    return viewer;
}

void BuildInterstitial(GameObject& root) {
    Root(root, 300);
    root.AddComponent<promo::InterstitiaAdUI>();

    // The whole screen is the click target: any tap opens the store page.
    GameObject* panel = Stretched("Panel", &root);
    Picture(panel, {}, kNight, true);
    panel->AddComponent<engine::Button>();
    panel->AddComponent<promo::ClickablePanel>();

    GameObject* frame = UiChild("VideoFrame", panel, {0.5f, 1}, {0.5f, 1}, {840, 1493}, {0, -880});
    Picture(frame, icons::RoundedPanel(), Color(1, 1, 1, 0.18f));
    // 810 by 1440 is exactly 9:16 and leaves 15 units of the frame showing at the left and right.
    GameObject* video = UiChild("Video", frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {810, 1440});
    Video(video, true);

    // This has no Button of its own; it is a visual cue inside the panel, which carries the click.
    GameObject* refer = UiChild("ReferBtn", panel, {0.5f, 0}, {0.5f, 0}, {760, 190}, {0, 200});
    Picture(refer, icons::RoundedPanel(), Color::White());
    refer->AddComponent<promo::ScaleAnimation>();
    Label(Stretched("ReferTxt", refer), "PLAY NOW", 76, Color::Black(), true);

    // Sound and Close hang from the root, outside the panel, so that they are not part of the
    // store click area. They are added after it to lie on top.
    GameObject* sound = UiChild("Sound", &root, {0, 1}, {0, 1}, {140, 140}, {110, -110});
    Picture(sound, icons::Circle(), Color(0, 0, 0, 0.45f), true);
    sound->AddComponent<engine::Button>();
    GameObject* on = UiChild("On", sound, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 90});
    Picture(on, icons::SoundOn(), Color::White());
    // Both icons occupy the same spot, so one has to be inactive; the view starts with Off
    // showing.
    on->SetActive(false);
    GameObject* off = UiChild("Off", sound, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 90});
    Picture(off, icons::SoundOff(), Color::White());
    sound->AddComponent<promo::SwitchButton>();

    GameObject* close = UiChild("Close", &root, {1, 1}, {1, 1}, {130, 130}, {-110, -110});
    Picture(close, icons::Circle(), Color(0.8f, 0.3f, 0.28f, 1), true);
    close->AddComponent<engine::Button>();
    Label(Stretched("X", close), "X", 64, Color::White(), true);
    close->AddComponent<promo::CloseButton>();
    // Starts hidden, so the view cannot be closed with it until something activates it.
    close->SetActive(false);
}

void BuildVideoIncut(GameObject& root) {
    Root(root, 250);
    auto* view = root.AddComponent<promo::VideoIncutAdUI>();
    view->_useFading = true;

    // A card in the lower right unless the caller places it elsewhere.
    GameObject* panel = UiChild("Panel", &root, {1, 0}, {1, 0}, {400, 880}, {-230, 640});
    Picture(panel, {}, kInk, true);
    panel->AddComponent<engine::Button>();
    panel->AddComponent<promo::ClickablePanel>();
    GameObject* card = Stretched("Card", panel);
    // Pulls the card in by 6 units on each side, to 388 by 868 in the default panel, so the dark
    // panel shows as a border.
    engine::RectTransform::Of(card)->SetOffsetMin({6, 6});
    engine::RectTransform::Of(card)->SetOffsetMax({-6, -6});
    Picture(card, {}, Color(0.97f, 0.96f, 0.93f, 1));

    // The anchors span the panel's width, so -30 is relative to it: 400 wide gives a 370 wide
    // header.
    GameObject* header = UiChild("Header", panel, {0, 1}, {1, 1}, {-30, 110}, {0, -62});
    auto* headerText = Label(header, "", 38, kInk, true);
    // The empty header stays disabled until something supplies text and enables it.
    headerText->SetEnabled(false);
    header->AddComponent<promo::HeaderView>();

    GameObject* video = UiChild("Video", panel, {0.5f, 1}, {0.5f, 1}, {352, 626}, {0, -435});
    Video(video, false);

    GameObject* name = UiChild("GameNameTxt", panel, {0, 0}, {1, 0}, {-30, 56}, {0, 130});
    Label(name, "", 40, kInk, true);

    GameObject* play = UiChild("PlayBtn", panel, {0.5f, 0}, {0.5f, 0}, {300, 84}, {0, 58});
    Picture(play, icons::RoundedPanel(), kGreen);
    play->AddComponent<promo::ScaleAnimation>();
    // A sibling with the same rectangle as PlayBtn, not its child, so scaling the button does not
    // scale the caption. Move or resize both together.
    GameObject* label = UiChild("PlayTxt", panel, {0.5f, 0}, {0.5f, 0}, {300, 84}, {0, 58});
    Label(label, "", 40, Color::White(), true);
}

}  // namespace

// Has to run before either name is looked up, since the builders are private to this source and
// reachable only through the registry.
void RegisterPromoTemplates() {
    engine::Template::Register(engine::Template("Interstitial_Ad", &BuildInterstitial));
    engine::Template::Register(engine::Template("VideoIncut_Ad", &BuildVideoIncut));
}
