/*
 * Looks up the current controller on every call, so callers hold no pointer to it and a later Init
 * redirects them all at once. A typical path is Init, a request, a loaded query or load callback,
 * and then a show with its own callbacks. Callbacks are taken by value and moved on, which hands
 * them over without a further copy. No state is kept here; it all belongs to the controller.
 */
#pragma once
// The single entry point through which the game uses ads and cross-promotion. Every operation
// goes unchanged to the current global controller: the do-nothing one until Init installs
// another. Main thread only.
#include <memory>
#include <utility>

#include "ads/IGlobalAdController.h"

namespace GlobalAdsService {

class GlobalAds {
public:
    // Makes the controller the current one, then runs its Init. A replaced controller is kept
    // alive, since whatever it subscribed to still calls it.
    static void Init(std::shared_ptr<IGlobalAdController> globalAdController);
    // There is always an object behind the reference, as Init refuses a null controller. Do not
    // store it across an Init: it stays valid, but then leads to the replaced controller.
    static IGlobalAdController& Current();

    // False until Init installs a controller that says otherwise.
    static bool AdsEnable() { return Current().AdsEnable(); }
    // Reaches only the controller that is current now. A value set before Init goes to the empty
    // controller, which ignores it, and is not passed on to the next one.
    static void SetAdsEnable(bool enable) { Current().SetAdsEnable(enable); }
    static int Session() { return Current().Session(); }
    static AdsSystem::AD_SOURCE CurrentInterstitialSource() {
        return Current().CurrentInterstitialSource();
    }
    // The interface calls this CurrentRewardedSource.
    static AdsSystem::AD_SOURCE CurrentRewardSource() { return Current().CurrentRewardedSource(); }
    static bool IsInterstitialAdLoaded() { return Current().IsInterstitialAdLoaded(); }
    static bool IsBannerAdLoaded() { return Current().IsBannerAdLoaded(); }
    static bool IsRewardAdLoaded() { return Current().IsRewardAdLoaded(); }
    static bool IsInterstitialCrossPromoLoaded() {
        return Current().IsInterstitialCrossPromoLoaded();
    }
    static bool IsVideoInCutCrossPromoLoaded() { return Current().IsVideoInCutCrossPromoLoaded(); }
    static bool IsInterstitialCrossPromoShown() {
        return Current().IsInterstitialCrossPromoShown();
    }
    static bool IsVideoInCutCrossPromoShown() { return Current().IsVideoInCutCrossPromoShown(); }

    // A request made before Init is lost: the callback is dropped, and the request is not repeated
    // on the controller installed later.
    static void RequestInterstitialAd(AdLoadCallback onLoaded) {
        Current().RequestInterstitialAd(std::move(onLoaded));
    }
    static void RequestRewardAd(AdLoadCallback onLoaded) {
        Current().RequestRewardAd(std::move(onLoaded));
    }
    static void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                                AdLoadCallback loadedCallback) {
        Current().RequestBannerAd(size, position, std::move(loadedCallback));
    }
    static void ShowInterstitialAd(AdCallback onShow, AdCallback onClose) {
        Current().ShowInterstitialAd(std::move(onShow), std::move(onClose));
    }
    // Rewarded comes before closed, the reverse of IRewardRequester::Show. Both are plain
    // AdCallbacks, so the compiler does not notice a swap.
    static void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) {
        Current().ShowRewardAd(std::move(onShow), std::move(onRewarded), std::move(onClosed));
    }
    static void ShowBannerAd(AdCallback onShow, AdCallback onClose) {
        Current().ShowBannerAd(std::move(onShow), std::move(onClose));
    }
    static void RequestVideoInCutCrossPromo(AdLoadCallback onLoaded) {
        Current().RequestVideoInCutCrossPromo(std::move(onLoaded));
    }
    static void RequestInterstitialCrossPromo(AdLoadCallback onLoaded) {
        Current().RequestInterstitialCrossPromo(std::move(onLoaded));
    }
    static void ShowInterstitialCrossPromo(AdCallback onShow, AdCallback onClose) {
        Current().ShowInterstitialCrossPromo(std::move(onShow), std::move(onClose));
    }
    static void ShowVideoInCutCrossPromo(AdCallback onShow, AdCallback onClose) {
        Current().ShowVideoInCutCrossPromo(std::move(onShow), std::move(onClose));
    }
    // Takes its callbacks in the same order as ShowRewardAd.
    static void ShowRewardOrInterAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) {
        Current().ShowRewardOrInterAd(std::move(onShow), std::move(onRewarded),
                                      std::move(onClosed));
    }
    // Takes no callback; the one for closing was already given to ShowBannerAd.
    static void HideBannerAd() { Current().HideBannerAd(); }
    static void PrepareVideoInCut(AdCallback onPrepared) {
        Current().PrepareVideoInCut(std::move(onPrepared));
    }
    static void PrepareInterstitial(AdCallback onPrepared) {
        Current().PrepareInterstitial(std::move(onPrepared));
    }
    static void CloseInterstitialCrossPromo() { Current().CloseInterstitialCrossPromo(); }
    static void CloseVideoInCutCrossPromo() { Current().CloseVideoInCutCrossPromo(); }
    // The four vectors have the same type, so only their order tells them apart.
    static void SetVideoInCutCrossPromoPosition(glm::vec2 position, glm::vec2 size,
                                                glm::vec2 anchorMin, glm::vec2 anchorMax) {
        Current().SetVideoInCutCrossPromoPosition(position, size, anchorMin, anchorMax);
    }
};

}  // namespace GlobalAdsService
