/*
 * Three start-up strategies that combine the ad service with cross-promotion. Each Init runs once:
 * it boots the SDK, then the ad layer, then the promotion module, creates the promotion adapters
 * and starts the first loads. The first two use the ordinary ad service and differ in how the
 * banner first appears, while the third sends its ad operations to ironSource.
 */
#include "ads/CrossPromoStrategies.h"

#include <memory>
#include <utility>

#include "ads/Ads.h"
#include "ads/AdsSdk.h"
#include "ads/IronSourceAds.h"
#include "crosspromo/CrossPromo.h"
#include "engine/log/Log.h"

namespace GlobalAdsService {
namespace {

using AdsSystem::Ads;
using AdsSystem::BannerPosition;
using AdsSystem::BannerSize;
using AdsSystem::IronSourceAds;
using CrossPromoSystem::CrossPromo;

// The load result is ignored, so the show call is made after a failure as well.
void ShowBannerWhenLoaded() {
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
}

}  // namespace

// A promo interstitial at the very first start.

void SplashCrossInter::RequestAndShowBanner() {
    ShowBannerWhenLoaded();
}

void SplashCrossInter::Init() {
    if (_inited) return;
    // The SDK goes first because its bootstrap writes the request order and ad ids into the ad
    // layer, and Ads::Init fixes the order from the value it finds.
    AdsSdk::Get().Init();
    Ads::Init();
    CrossPromo::Init();
    // Has to come before the first-start branch, which uses _crossPromoRequest.
    MakeCrossPromoAdapters();
    if (_isFirstStart()) {
        // The banner loads now and shows once the promo has gone.
        Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
        // The promotion module may call back after this strategy is gone. The weak token shows
        // that without touching this, so each callback tests it before using a member.
        std::weak_ptr<int> life = _life;
        _crossPromoRequest->RequestInterstitial([this, life](bool loaded) {
            if (life.expired()) return;
            if (!loaded) {
                // Nothing to show means nothing would ever close: the banner comes now and
                // the next start tries the promo again.
                engine::Log::Info("CROSS PROM: no first-start promo; the banner shows now");
                RequestAndShowBanner();
                return;
            }
            // The first-start mark is cleared when the promo closes, not when it opens. If the app
            // ends while the promo is still on screen, the next start counts as the first again.
            ShowInterstitialCrossPromo(nullptr, [this, life] {
                if (life.expired()) return;
                _setIsFirstStart(false);
                RequestAndShowBanner();
            });
        });
    } else {
        RequestAndShowBanner();
    }
    // These loads start on every path and do not wait for the promo, so the ads can be ready by
    // the time it closes.
    CrossPromo::RequestVideoInCut();
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    _inited = true;
}

// Ads with a preloaded promo in-cut.

void CrossVideoInCutAndAds::Init() {
    if (_inited) return;
    AdsSdk::Get().Init();
    Ads::Init();
    CrossPromo::Init();
    MakeCrossPromoAdapters();
    // No first-start case here: the banner is requested on each start and shown as soon as its
    // load reports back.
    ShowBannerWhenLoaded();
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    CrossPromo::RequestVideoInCut();
    _inited = true;
}

// Ads over ironSource, with the in-cut.

void IronSourceAdAndIncutController::Init() {
    if (_inited) return;
    AdsSdk::Get().Init();
    // Takes the place of Ads::Init, which this strategy does not call. Only the in-cut is
    // requested below; banners, interstitials and rewards wait for the calls of the controller's
    // user.
    IronSourceAds::Init();
    CrossPromo::Init();
    MakeCrossPromoAdapters();
    CrossPromo::RequestVideoInCut();
    _inited = true;
}

// Inverts the stored sense: the service records that ads are disabled, while this interface speaks
// of enabled.
bool IronSourceAdAndIncutController::AdsEnable() const {
    return !IronSourceAds::AdsDisabled();
}

void IronSourceAdAndIncutController::SetAdsEnable(bool enable) {
    if (enable)
        IronSourceAds::EnableAds();
    else
        IronSourceAds::DisableAds();
}

bool IronSourceAdAndIncutController::IsInterstitialAdLoaded() const {
    return IronSourceAds::IsInterstitialLoaded();
}

bool IronSourceAdAndIncutController::IsRewardAdLoaded() const {
    return IronSourceAds::IsRewardLoaded();
}

void IronSourceAdAndIncutController::RequestInterstitialAd(AdLoadCallback onLoaded) {
    IronSourceAds::RequestInterstitial(std::move(onLoaded));
}

void IronSourceAdAndIncutController::RequestRewardAd(AdLoadCallback onLoaded) {
    IronSourceAds::RequestRewarded(std::move(onLoaded));
}

void IronSourceAdAndIncutController::RequestBannerAd(BannerSize size, BannerPosition position,
                                                     AdLoadCallback loadedCallback) {
    IronSourceAds::RequestBanner(size, position, std::move(loadedCallback));
}

void IronSourceAdAndIncutController::ShowInterstitialAd(AdCallback onShow, AdCallback onClose) {
    IronSourceAds::ShowInterstitial(std::move(onShow), std::move(onClose));
}

void IronSourceAdAndIncutController::ShowRewardAd(AdCallback onShow, AdCallback onRewarded,
                                                  AdCallback onClosed) {
    // The order changes on purpose: this method takes shown, rewarded, closed, but the service
    // expects shown, closed, rewarded. All three have the same type, so the compiler would not
    // notice if the last two were swapped and closing the ad granted the reward.
    IronSourceAds::ShowRewarded(std::move(onShow), std::move(onClosed), std::move(onRewarded));
}

void IronSourceAdAndIncutController::ShowBannerAd(AdCallback onShow, AdCallback onClose) {
    IronSourceAds::ShowBanner(std::move(onShow), std::move(onClose));
}

}  // namespace GlobalAdsService
