/*
 * Joins the load controller and the two view controllers behind static calls. Init creates all
 * three and forwards their events to the public ones; requests then go to the load controller, and
 * prepare and show calls pass its current data to the matching view controller. All of it lives in
 * one State, whose controllers are created and dropped together. Before Init and after Shutdown
 * the pointers are null, so operations do nothing and queries answer false.
 */
#include "crosspromo/CrossPromo.h"

#include "crosspromo/CrossPromoControllers.h"
#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/LoadController.h"
#include "engine/platform/Platform.h"

namespace CrossPromoSystem {
namespace {

using Log::CrossPromoLogger;

struct State {
    bool _inited = false;
    std::unique_ptr<LoadController> _loadController;
    std::unique_ptr<VideoIncutController> _videoIncut;
    std::unique_ptr<InterstitialController> _interstitial;
};

// Created on first use and kept for the life of the process, so a new engine needs Shutdown before
// Init takes effect again.
State& S() {
    static State s;
    return s;
}

// False before a load has ended. It can also turn false later: a view controller clears
// VideoLoaded in the AdData it was handed, which is the same object the load controller passed on.
bool Loaded(const std::shared_ptr<AdData>& data) {
    return data && data->VideoLoaded;
}

}  // namespace

void CrossPromo::Init() {
    State& s = S();
    if (s._inited) return;
    // These must be set before the first request, because AdInfoLoader builds the request address
    // from them and picks entries by UniqueIdentifier.
    Identifier = engine::Platform::BundleId();
    UniqueIdentifier = engine::Platform::IsAndroid() && AndroidDeviceId
                           ? AndroidDeviceId()
                           : engine::Platform::DeviceId();
    AppVersion = engine::Platform::Version();

    s._loadController = std::make_unique<LoadController>();
    s._videoIncut = std::make_unique<VideoIncutController>();
    s._interstitial = std::make_unique<InterstitialController>();

    s._videoIncut->OnClick.Add([] { OnVideoInCutClick.Invoke(); });
    s._videoIncut->OnClose.Add([] { OnVideoInCutClose.Invoke(); });
    s._videoIncut->OnShown.Add([] { OnVideoInCutShow.Invoke(); });
    s._interstitial->OnClick.Add([] { OnInterstitialClick.Invoke(); });
    s._interstitial->OnClose.Add([] { OnInterstitialClose.Invoke(); });
    s._interstitial->OnShown.Add([] { OnInterstitialShow.Invoke(); });
    // Maps a load's end to one of four public events: INCUT with success false raises
    // OnVideoInCutFailedLoad, for example. Any type other than INCUT is reported as an
    // interstitial.
    s._loadController->OnLoaded.Add([](CROSS_TYPE type, bool success) {
        if (type == CROSS_TYPE::INCUT && success)
            OnVideoIncutLoaded.Invoke();
        else if (type == CROSS_TYPE::INCUT)
            OnVideoInCutFailedLoad.Invoke();
        else if (success)
            OnInterstitialLoaded.Invoke();
        else
            OnInterstitialFailedLoad.Invoke();
    });
    CrossPromoLogger::LogEvent(CROSS_EVENT::INITED);
    s._inited = true;
}

bool CrossPromo::Inited() {
    return S()._inited;
}

void CrossPromo::Shutdown() {
    State& s = S();
    // The view controllers go first. The Prepare and Show calls test only their own controller
    // before using _loadController, so it must never be the one missing.
    s._interstitial.reset();
    s._videoIncut.reset();
    s._loadController.reset();
    s._inited = false;
}

void CrossPromo::RequestInterstitial() {
    if (auto* c = S()._loadController.get()) c->Load(CROSS_TYPE::INTER);
}

void CrossPromo::RequestVideoInCut() {
    if (auto* c = S()._loadController.get()) c->Load(CROSS_TYPE::INCUT);
}

// onPrepared is not called when there is no loaded promo or the interstitial is already on screen,
// so callers must not wait on it without checking InterstitialLoaded.
void CrossPromo::PrepareInterstitial(std::function<void()> onPrepared) {
    State& s = S();
    if (s._interstitial)
        s._interstitial->Prepare(s._loadController->InterstitialData, std::move(onPrepared));
}

void CrossPromo::PrepareVideoInCut(std::function<void()> onPrepared) {
    State& s = S();
    if (s._videoIncut)
        s._videoIncut->Prepare(s._loadController->VideoIncutData, std::move(onPrepared));
}

void CrossPromo::ShowInterstitial() {
    State& s = S();
    if (s._interstitial) s._interstitial->Show(s._loadController->InterstitialData);
}

void CrossPromo::ShowVideoInCut() {
    State& s = S();
    if (s._videoIncut) s._videoIncut->Show(s._loadController->VideoIncutData);
}

void CrossPromo::HideInterstitial() {
    if (auto* c = S()._interstitial.get()) c->Hide();
}

void CrossPromo::HideVideoInCut() {
    if (auto* c = S()._videoIncut.get()) c->Hide();
}

void CrossPromo::SetVideoInCutPosition(engine::Vec2 position, engine::Vec2 size,
                                       engine::Vec2 anchorMin, engine::Vec2 anchorMax) {
    if (auto* c = S()._videoIncut.get()) c->SetPosition(position, size, anchorMin, anchorMax);
}

bool CrossPromo::InterstitialLoaded() {
    auto* c = S()._loadController.get();
    return c && Loaded(c->InterstitialData);
}

bool CrossPromo::VideoIncutLoaded() {
    auto* c = S()._loadController.get();
    return c && Loaded(c->VideoIncutData);
}

bool CrossPromo::InterstitiaIsShown() {
    auto* c = S()._interstitial.get();
    return c && c->IsShown;
}

bool CrossPromo::VideoIncutIsShown() {
    auto* c = S()._videoIncut.get();
    return c && c->IsShown;
}

// The pointers from this and the next two accessors stay owned by State and dangle after Shutdown,
// so they should not be kept.
LoadController* CrossPromo::loadController() {
    return S()._loadController.get();
}

InterstitialController* CrossPromo::interstitial() {
    return S()._interstitial.get();
}

VideoIncutController* CrossPromo::videoIncut() {
    return S()._videoIncut.get();
}

}  // namespace CrossPromoSystem
