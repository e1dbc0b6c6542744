/*
 * Drives the Android plug-in by calling methods on an activity through the SDK's bridge, and hears
 * back through a Java proxy that forwards to a native listener. Init fills the per-run state of
 * listener, activity and proxy. The readiness queries need the activity stored there, while the
 * show and hide calls can look one up themselves.
 */
#include "ads/AdManagerZelvane.h"

#include "ads/AdsSdk.h"
#include "base/RunScoped.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace ZelvaneSDK {
namespace {

struct BridgeState {
    std::shared_ptr<NativeAdListener> listener;
    // The proxy keeps the registered listener alive: the plug-in reports to it for the run.
    engine::JavaRef proxy;
    engine::JavaRef activity;
    bool _inited = false;
};

// The plug-in is reached through the SDK's bridge.
GlobalAdsService::IAdsSdk& Bridge() {
    return GlobalAdsService::AdsSdk::Get();
}

BridgeState& S() {
    return RunScoped<BridgeState>::Get();
}

void CallActivity(const char* logLine, const char* method, engine::JavaArgs args = {}) {
    if (!engine::Platform::IsAndroid()) return;
    engine::Log::Info(logLine);
    // Without a stored activity the current one is looked up, so a call can go out before Init has
    // succeeded; if that is null too, only the log line remains.
    engine::JavaRef activity = S().activity ? S().activity : Bridge().CurrentActivity();
    if (activity) Bridge().Call(activity, method, args);
}

}  // namespace

bool AdManagerZelvane::_enabled() {
    return engine::Platform::IsAndroid();
}

std::shared_ptr<NativeAdListener> AdManagerZelvane::AdListener() {
    return S().listener;
}

void AdManagerZelvane::Init() {
    BridgeState& s = S();
    // The plug-in reports to the listener it was given first; a fresh one would hear nothing.
    if (s._inited) return;
    // Made before the platform check, so AdListener is not null after Init on other platforms
    // either.
    s.listener = std::make_shared<NativeAdListener>();
    if (!_enabled()) return;
    s.activity = Bridge().CurrentActivity();
    if (!s.activity) return;
    std::shared_ptr<NativeAdListener> listener = s.listener;
    s.proxy =
        Bridge().NewProxy(NativeAdListener::kInterface,
                          [listener](const std::string& method, const engine::JavaArgs& args) {
                              return listener->Invoke(method, args);
                          });
    if (!s.proxy) return;
    if (!Bridge().Call(s.activity, "setUnityAdCallback", {engine::JavaValue(s.proxy)})) return;
    // Set only once every step has worked; a failure above leaves it false, so the next Init
    // starts over with a new listener.
    s._inited = true;
}

bool AdManagerZelvane::IsReady(const std::string& key) {
    if (!_enabled()) return false;
    const engine::JavaRef& activity = S().activity;
    if (!activity) return false;
    // A call that yields no boolean counts as not ready.
    return Bridge()
        .AsBool(Bridge().Call(activity, "isAdReady", {key}), "isAdReady")
        .value_or(false);
}

void AdManagerZelvane::ShowReward(bool useInterstitial) {
    CallActivity("ADS: TRY SHOW REWARDED", "showRewarded", {useInterstitial});
}

void AdManagerZelvane::ShowBanner() {
    CallActivity("ADS: TRY SHOW BANNER", "showBanner");
}

void AdManagerZelvane::ShowInterstitial() {
    CallActivity("ADS: TRY SHOW INERSTITIAL", "showInter");
}

void AdManagerZelvane::HideBannerAd() {
    CallActivity("ADS: TRY HIDE BANNER", "hideBanner");
}

}  // namespace ZelvaneSDK
