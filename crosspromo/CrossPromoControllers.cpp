/*
 * Drives the two promo views: creates each from its template on first need, feeds it the promo and
 * turns its events into store links, log entries and controller events. The shared template class
 * handles preparing, showing, clicks and video failures, while the two subclasses add how each
 * kind closes and hides. IsShown gates the flow: Prepare and Show do nothing while it is set, and
 * the closing paths clear it before raising OnClose. The promo is shared with whoever passed it
 * in, so a flag changed here is seen there too.
 */
#include "crosspromo/CrossPromoControllers.h"

#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/PromoDownload.h"
#include "crosspromo/UI/PromoViews.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace CrossPromoSystem {
namespace {

using Log::CrossPromoLogger;

// Creates the view from its template, kept across scene loads; null (logged) when the template
// or its view component is missing.
template <class View>
View* CreateView(const char* templateName) {
    // Without a world there is nothing to instantiate into, so this returns null without logging.
    if (!engine::World::TryGet()) return nullptr;
    engine::Template recipe = engine::Template::Find(templateName);
    if (!recipe) {
        engine::Log::Error(std::string("CROSS PROM: no template ") + templateName);
        return nullptr;
    }
    engine::GameObject* root = recipe.Instantiate();
    View* view = root ? root->GetComponentInChildren<View>(true) : nullptr;
    if (!view) {
        engine::Log::Error(std::string("CROSS PROM: template ") + templateName +
                           " has no view component");
        // The copy already exists in the scene, so it has to be removed when it proves unusable.
        if (root) engine::Destroy(root);
        return nullptr;
    }
    engine::DontDestroyOnLoad(root);
    return view;
}

template <class View>
void DestroyView(engine::Weak<View>& ui) {
    // The component may sit on a child, so the root is destroyed to take the whole template copy.
    // With the world already gone only the handle is cleared.
    if (View* view = ui.get())
        if (engine::World::TryGet())
            engine::Destroy(view->gameObject()->transform()->root()->gameObject());
    ui.reset();
}

}  // namespace

template <class View, CROSS_TYPE Type>
PromoViewController<View, Type>::~PromoViewController() {
    // The subscriptions capture this, so they are dropped before the view goes and before the
    // controller's memory does.
    _viewEvents.clear();
    DestroyView(_ui);
}

// Creates and wires the view on first use. The handle is weak, so if the view was destroyed
// elsewhere the next call builds a new one; null means creation failed, and the next call tries
// again.
template <class View, CROSS_TYPE Type>
View* PromoViewController<View, Type>::ui() {
    if (auto* view = _ui.get()) return view;
    View* view = CreateView<View>(TemplateName());
    if (!view) return nullptr;
    _ui.reset(view);
    Wire(view);
    return view;
}

template <class View, CROSS_TYPE Type>
void PromoViewController<View, Type>::Wire(View* view) {
    _viewEvents.push_back(view->OnClick.Subscribe([this] { OpenStoreLink(); }));
    _viewEvents.push_back(view->OnVideoFailed.Subscribe([this] { VideoFailed(); }));
}

template <class View, CROSS_TYPE Type>
void PromoViewController<View, Type>::VideoFailed() {
    if (_adData) {
        // Cleared first, so a listener that reacts to the close by calling Show with this promo is
        // turned away instead of starting the broken video again.
        _adData->VideoLoaded = false;
        // The built-in path names a resource, not a file, so there is nothing to delete for it.
        if (!IsBuiltInVideo(_adData->LocalVideoPath)) {
            engine::Log::Warning("CROSS PROM: " + ToString(Type) + ": the video of " +
                                 _adData->Name + " cannot play; its file is dropped");
            PromoFileJobs::Remove(_adData->LocalVideoPath);
        }
    }
    if (IsShown) EndShown();
}

template <class View, CROSS_TYPE Type>
void PromoViewController<View, Type>::Prepare(std::shared_ptr<AdData> data,
                                              std::function<void()> onPrepared) {
    View* view = ui();
    _adData = std::move(data);
    // Each of these cases returns without calling onPrepared.
    if (!view || !_adData || !_adData->VideoLoaded || IsShown) return;
    view->PrepareVideo(*_adData, std::move(onPrepared));
}

template <class View, CROSS_TYPE Type>
void PromoViewController<View, Type>::Show(std::shared_ptr<AdData> data) {
    View* view = ui();
    _adData = std::move(data);
    if (!view || !_adData || !_adData->VideoLoaded || IsShown) return;
    // Set before the view starts, so a second Show is refused even if OnShown has not come yet.
    IsShown = true;
    // The view may report back after this controller is gone; the weak flag stops the callback
    // from using this.
    std::weak_ptr<bool> alive = _alive;
    view->Show(*_adData, [this, alive] {
        if (!alive.expired()) OnShown.Invoke();
    });
}

// Opens the link, logs the click and then tells listeners. The promo stays on screen, since
// neither IsShown nor the view is changed.
template <class View, CROSS_TYPE Type>
void PromoViewController<View, Type>::OpenStoreLink() {
    if (!_adData) return;
    engine::Platform::OpenURL(_adData->AppUrl);
    CrossPromoLogger::LogEvent(Type, CROSS_EVENT::CLICKED, _adData->Name);
    OnClick.Invoke();
}

// The member templates are defined in this source file, so other sources can link only to the
// kinds instantiated here. A new kind of view needs its own line.
template class PromoViewController<UI::InterstitiaAdUI, CROSS_TYPE::INTER>;
template class PromoViewController<UI::VideoIncutAdUI, CROSS_TYPE::INCUT>;

// Adds the view's own close event to the shared click and failure subscriptions.
void InterstitialController::Wire(UI::InterstitiaAdUI* view) {
    PromoViewController::Wire(view);
    _viewEvents.push_back(view->OnClose.Subscribe([this] { Close(); }));
}

// Ends a showing whose video failed. It reads _ui directly, because ui() would create a new view
// just to hide it.
void InterstitialController::EndShown() {
    if (UI::InterstitiaAdUI* view = _ui.get()) view->Hide();
    Close();
}

void InterstitialController::Close() {
    // Cleared before OnClose, so a listener may show the next interstitial from inside the event.
    IsShown = false;
    CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::CLOSED,
                               _adData ? _adData->Name : std::string());
    OnClose.Invoke();
}

// Takes the interstitial down at the caller's request: it is logged as HIDED, and OnClose is not
// raised. Does nothing when no interstitial is shown.
void InterstitialController::Hide() {
    UI::InterstitiaAdUI* view = _ui.get();
    if (!view || !IsShown) return;
    view->Hide();
    IsShown = false;
    CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::HIDED);
}

// Unlike the interstitial's Hide, this one raises OnClose, so its listeners also hear of a hide
// made by code.
void VideoIncutController::Hide() {
    UI::VideoIncutAdUI* view = _ui.get();
    if (!view || !IsShown) return;
    view->Hide();
    IsShown = false;
    CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::HIDED);
    OnClose.Invoke();
}

void VideoIncutController::SetPosition(engine::Vec2 position, engine::Vec2 size,
                                       engine::Vec2 anchorMin, engine::Vec2 anchorMax) {
    // Uses ui(), which creates the view if needed, so a position can be set before the first Show.
    if (UI::VideoIncutAdUI* view = ui()) view->SetPosition(position, size, anchorMin, anchorMax);
}

}  // namespace CrossPromoSystem
