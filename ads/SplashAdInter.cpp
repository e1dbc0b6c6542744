#include "ads/SplashAdInter.h"

#include <memory>

#include "ads/Ads.h"
#include "ads/AdsConfig.h"
#include "ads/AdsSdk.h"
#include "ads/AdverstingType.h"
#include "crosspromo/CrossPromo.h"
#include "engine/log/Log.h"
#include "session/ApplicationStates.h"
#include "session/EngineClock.h"

namespace GlobalAdsService {
namespace {

using AdsSystem::Ads;

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

SplashAdInter::SplashAdInter()
    : DayTracker("SHOW_INTER_TIME"),
      ReloadAppTracker("SHOW_INTER_RELOAD_TIME"),
      // The load limit is timed on the clock the ad's own delays run on.
      LoadInterTracker("LOAD_INTER_TIME", std::make_shared<SessionSystem::EngineClock>()) {}

void SplashAdInter::Init() {
    if (_inited) return;
    AdsSdk::Get().Init();
    Ads::Init();
    CrossPromoSystem::CrossPromo::Init();
    Ads::RequestBanner(AdsSystem::BannerSize::SMART_BANNER, AdsSystem::BannerPosition::BOTTOM,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestRewarded(nullptr);
    LoadInterTracker.SetEndTime(0, 0, 8);
    if (_isFirstStart()) {
        _setIsFirstStart(false);
        // SetEndTime takes hours, minutes and seconds. The window is opened on the first start
        // only, and must be set before TimeEnded is read below.
        DayTracker.SetEndTime(96, 0, 0);
    }
    const bool dayEnded = DayTracker.TimeEnded();
    const bool reloadEnded = ReloadAppTracker.TimeEnded();
    engine::Log::Info(std::string("Time to show interstitial ended: ") + TrueFalse(dayEnded));
    engine::Log::Info(std::string("Time to app reload interstitial ended: ") +
                      TrueFalse(reloadEnded));
    _id = AdsSdk::Get().GetPlacementByKey(ZelvaneSDK::AdverstingType::ADMOB_SPLASH_INTERSTITIAL);
    if (_id.empty()) {
        // Without a splash placement from the plug-in, the ordinary AdMob unit serves.
        _id = AdsSystem::AdsConfig::AdMob().CurrentInterstitialID();
        engine::Log::Info("No splash placement; the AdMob interstitial unit is used");
    }
    // Ten minutes after a splash reloadEnded is still false, and 100 hours after the first start
    // dayEnded is true; both give the ordinary interstitial.
    if (dayEnded || !reloadEnded) {
        Ads::RequestInterstitial(nullptr);
        WillShowInter = false;
    } else {
        // Set before the request, so that a result arriving during the call can still clear it.
        WillShowInter = true;
        // The AdMob controller is looked up again whenever it is needed, never kept.
        std::weak_ptr<int> life = _life;
        Ads::RequestInterstitial(_id, Ads::AdMob(), [this, life](bool result) {
            if (!life.expired()) OnSplashLoaded(result);
        });
    }
    _inited = true;
}

void SplashAdInter::OnSplashLoaded(bool result) {
    // A load that succeeds after 9 seconds counts as late, since the tracker ends at 8.
    const bool inTime = result && !LoadInterTracker.TimeEnded();
    // A late splash is not shown either, so nobody should go on waiting for it.
    if (!inTime) WillShowInter = false;
    if (inTime) {
        ReloadAppTracker.SetEndTime(0, 15, 0);
        // These callbacks capture nothing of this object, so they may run after it has gone.
        Ads::ShowInterstitial(
            Ads::AdMob(),
            [] {
                if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
            },
            [] {
                if (auto* states = SessionSystem::ApplicationStates::Instance())
                    states->OnCloseAd();
                Ads::RequestInterstitial(nullptr);
            });
    } else {
        ReloadAppTracker.SetEndTime(0, 0, 1);
        // The game still needs its ordinary interstitial.
        Ads::RequestInterstitial(nullptr);
    }
}

}  // namespace GlobalAdsService
