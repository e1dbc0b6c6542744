/*
 * Turns the cross-promotion module's static events into the callbacks passed to the two adapters.
 * Each constructor subscribes; a request or show call then stores its callbacks and starts the
 * module, whose later events reach whatever is stored at that moment. There is one slot per kind
 * of callback, so a new call replaces the one an earlier caller left.
 */
#include "ads/CrossPromoAdapters.h"

#include <utility>

#include "crosspromo/CrossPromo.h"

namespace GlobalAdsService {
namespace {

using AdsSystem::Fire;
using CrossPromoSystem::CrossPromo;

// A copy fires, so a callback that replaces itself runs to its end.
void Relay(AdsSystem::AdCallback callback) {
    Fire(callback);
}
void Relay(AdsSystem::AdLoadCallback callback, bool loaded) {
    Fire(callback, loaded);
}

}  // namespace

BaseCrossPromoRequestController::BaseCrossPromoRequestController() {
    // The lambdas capture this, so no subscription may outlive the object: _handlers is declared
    // after the callbacks and is therefore destroyed before them. Loaded and failed events share
    // one slot and differ only in the flag.
    _handlers.push_back(
        CrossPromo::OnInterstitialLoaded.Subscribe([this] { Relay(OnInterstitialLoaded, true); }));
    _handlers.push_back(CrossPromo::OnInterstitialFailedLoad.Subscribe(
        [this] { Relay(OnInterstitialLoaded, false); }));
    _handlers.push_back(
        CrossPromo::OnVideoIncutLoaded.Subscribe([this] { Relay(OnVideoInCutLoaded, true); }));
    _handlers.push_back(
        CrossPromo::OnVideoInCutFailedLoad.Subscribe([this] { Relay(OnVideoInCutLoaded, false); }));
}

BaseCrossPromoRequestController::~BaseCrossPromoRequestController() = default;

void BaseCrossPromoRequestController::RequestVideoInCut(AdsSystem::AdLoadCallback onLoaded) {
    // Stored before the module is asked, so an event raised inside the call already finds the new
    // callback.
    OnVideoInCutLoaded = std::move(onLoaded);
    CrossPromo::RequestVideoInCut();
}

void BaseCrossPromoRequestController::RequestInterstitial(AdsSystem::AdLoadCallback onLoaded) {
    OnInterstitialLoaded = std::move(onLoaded);
    CrossPromo::RequestInterstitial();
}

void BaseCrossPromoRequestController::PrepareVideoInCut(AdsSystem::AdCallback onPrepared) {
    // Preparation has no slot here: the callback goes straight to the module.
    CrossPromo::PrepareVideoInCut(std::move(onPrepared));
}

void BaseCrossPromoRequestController::PrepareInterstitial(AdsSystem::AdCallback onPrepared) {
    CrossPromo::PrepareInterstitial(std::move(onPrepared));
}

BaseCrossPromoShowController::BaseCrossPromoShowController() {
    _handlers.push_back(
        CrossPromo::OnInterstitialShow.Subscribe([this] { Relay(OnInterstitialShown); }));
    _handlers.push_back(
        CrossPromo::OnVideoInCutShow.Subscribe([this] { Relay(OnVideoInCutShown); }));
    _handlers.push_back(
        CrossPromo::OnInterstitialClose.Subscribe([this] { Relay(OnInterstitialClose); }));
    _handlers.push_back(
        CrossPromo::OnVideoInCutClose.Subscribe([this] { Relay(OnVideoInCutClose); }));
}

BaseCrossPromoShowController::~BaseCrossPromoShowController() = default;

void BaseCrossPromoShowController::ShowInterstitial(AdsSystem::AdCallback onShow,
                                                    AdsSystem::AdCallback onClose) {
    OnInterstitialShown = std::move(onShow);
    OnInterstitialClose = std::move(onClose);
    CrossPromo::ShowInterstitial();
}

void BaseCrossPromoShowController::ShowVideoInCut(AdsSystem::AdCallback onShow,
                                                  AdsSystem::AdCallback onClose) {
    OnVideoInCutShown = std::move(onShow);
    OnVideoInCutClose = std::move(onClose);
    CrossPromo::ShowVideoInCut();
}

void BaseCrossPromoShowController::CloseInterstitial() {
    // Fires no stored callback itself; OnInterstitialClose runs only when the module raises its
    // close event.
    CrossPromo::HideInterstitial();
}

void BaseCrossPromoShowController::CloseVideoInCut() {
    CrossPromo::HideVideoInCut();
}

}  // namespace GlobalAdsService
