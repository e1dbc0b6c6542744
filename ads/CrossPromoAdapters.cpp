/*
 * Bridges the cross-promotion module's global events to callbacks given per call. The constructors
 * subscribe and the destructors unsubscribe. Request and show calls store their callbacks and then
 * start the module, whose events later relay to whatever is stored at that moment. The prepare
 * calls skip this storage and hand their callback straight to the module.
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
    // The ids are kept in subscription order, which the destructor relies on. Loaded and failed
    // events share one stored callback and differ only in the flag it receives.
    _handlers = {
        CrossPromo::OnInterstitialLoaded.Add([this] { Relay(OnInterstitialLoaded, true); }),
        CrossPromo::OnInterstitialFailedLoad.Add([this] { Relay(OnInterstitialLoaded, false); }),
        CrossPromo::OnVideoIncutLoaded.Add([this] { Relay(OnVideoInCutLoaded, true); }),
        CrossPromo::OnVideoInCutFailedLoad.Add([this] { Relay(OnVideoInCutLoaded, false); }),
    };
}

BaseCrossPromoRequestController::~BaseCrossPromoRequestController() {
    // The list must mirror the constructor's order, since ids are matched by position:
    // _handlers[1] belongs to OnInterstitialFailedLoad. The handlers capture this, so one left
    // behind would run on a destroyed object.
    engine::Event<>* events[] = {
        &CrossPromo::OnInterstitialLoaded, &CrossPromo::OnInterstitialFailedLoad,
        &CrossPromo::OnVideoIncutLoaded, &CrossPromo::OnVideoInCutFailedLoad};
    for (size_t i = 0; i < _handlers.size(); ++i) events[i]->Remove(_handlers[i]);
}

void BaseCrossPromoRequestController::RequestVideoInCut(AdsSystem::AdLoadCallback onLoaded) {
    // Stored before the request, so that a result reported during the call already finds the new
    // callback. It replaces the previous one, whose requester then hears nothing more. The events
    // name no request, so a load started elsewhere in the module fires it too.
    OnVideoInCutLoaded = std::move(onLoaded);
    CrossPromo::RequestVideoInCut();
}

void BaseCrossPromoRequestController::RequestInterstitial(AdsSystem::AdLoadCallback onLoaded) {
    OnInterstitialLoaded = std::move(onLoaded);
    CrossPromo::RequestInterstitial();
}

void BaseCrossPromoRequestController::PrepareVideoInCut(AdsSystem::AdCallback onPrepared) {
    CrossPromo::PrepareVideoInCut(std::move(onPrepared));
}

void BaseCrossPromoRequestController::PrepareInterstitial(AdsSystem::AdCallback onPrepared) {
    CrossPromo::PrepareInterstitial(std::move(onPrepared));
}

BaseCrossPromoShowController::BaseCrossPromoShowController() {
    // Same positional rule as in the request adapter: a new event has to be added at the same
    // place here and in the destructor.
    _handlers = {
        CrossPromo::OnInterstitialShow.Add([this] { Relay(OnInterstitialShown); }),
        CrossPromo::OnVideoInCutShow.Add([this] { Relay(OnVideoInCutShown); }),
        CrossPromo::OnInterstitialClose.Add([this] { Relay(OnInterstitialClose); }),
        CrossPromo::OnVideoInCutClose.Add([this] { Relay(OnVideoInCutClose); }),
    };
}

BaseCrossPromoShowController::~BaseCrossPromoShowController() {
    engine::Event<>* events[] = {&CrossPromo::OnInterstitialShow, &CrossPromo::OnVideoInCutShow,
                                 &CrossPromo::OnInterstitialClose, &CrossPromo::OnVideoInCutClose};
    for (size_t i = 0; i < _handlers.size(); ++i) events[i]->Remove(_handlers[i]);
}

void BaseCrossPromoShowController::ShowInterstitial(AdsSystem::AdCallback onShow,
                                                    AdsSystem::AdCallback onClose) {
    // Both callbacks are in place before the module is asked to show, and null arguments clear
    // those of an earlier show.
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
    // Only asks the module to hide. The stored close callback runs when the module raises its
    // close event, not from here.
    CrossPromo::HideInterstitial();
}

void BaseCrossPromoShowController::CloseVideoInCut() {
    CrossPromo::HideVideoInCut();
}

}  // namespace GlobalAdsService
