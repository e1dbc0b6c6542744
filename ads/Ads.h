#pragma once
// The ad service behind the global controller: sets up the network controllers, turns the
// request type into the request order, shows what is loaded, rebuilds the banner around
// full-screen ads and owns the ads-disabled mode ("AdsDisabled" in the preference store).
// Its state lives with the run. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdCallbacks.h"
#include "ads/AdInterfaces.h"

namespace AdsSystem {

class IBannerRequester;
class IInterstitialRequester;
class IRewardRequester;

class Ads {
public:
    static IAdController* AdMob();
    static IAdController* Facebook();
    static IAdController* Unity();
    static void SetAdMob(std::shared_ptr<IAdController> controller);
    static void SetFacebook(std::shared_ptr<IAdController> controller);
    static void SetUnity(std::shared_ptr<IAdController> controller);

    // Read by Init only: the sequences keep the value present then.
    static AdsRequestType RequestType();
    static void SetRequestType(AdsRequestType type);

    // Wraps the AdMob and Facebook controllers as Init makes them, before the request order is
    // built from them: a tool that swaps in adapters of its own (adchaos) sets one before Init.
    // Per run; none by default.
    using ControllerWrapper =
        std::function<std::shared_ptr<IAdController>(std::shared_ptr<IAdController>)>;
    static void SetControllerWrapper(ControllerWrapper wrapper);

    static IAdController* CurrentInterstitialController();
    static IAdController* CurrentRewardedController();
    static bool IsInterstitialLoaded();
    static bool IsRewardLoaded();
    static bool AdsDisabled();
    static void SetAdsDisabled(bool disabled);
    static bool Inited();

    static void Init();

    static void ShowBanner(AdCallback shownCalback, AdCallback hidedCalback);
    static void HideBanner();
    static void RequestBanner(BannerSize size, BannerPosition position,
                              AdLoadCallback loadedCallback);
    static void ShowRewarded(AdCallback shownCallback, AdCallback closedCallback,
                             AdCallback watchedCallback);
    static void RequestRewarded(AdLoadCallback loadedCallback);
    static void ShowInterstitial(AdCallback shownCalback, AdCallback hidedCalback);
    static void RequestInterstitial(AdLoadCallback loadedCallback);
    // One given network, past the request order.
    static void RequestInterstitial(const std::string& id, IAdController* adController,
                                    AdLoadCallback loadedCallback);
    static void ShowInterstitial(IAdController* adController, AdCallback shownCalback,
                                 AdCallback hidedCalback);

    static void DisableAds();
    static void EnableAds();

    // The requesters, for the debug panels and tests.
    static IBannerRequester& BannerRequester();
    static IInterstitialRequester& InterstitialRequester();
    static IRewardRequester& RewardRequester();

    // The network whose banner is rebuilt around full-screen ads.
    static constexpr AD_SOURCE _updateBannerProvider = AD_SOURCE::FB;
};

}  // namespace AdsSystem
