/*
 * Simulates AdMob banners, interstitials and rewarded videos on top of AdStandinHub, which
 * schedules the loads and puts the ads on screen. The views hand the hub their _life token with
 * the work they schedule; resetting it marks the view as destroyed and drops its pending reports.
 * An interstitial or video must be loaded before Show, and one load serves one showing, while a
 * banner draws without waiting for its load. Report functions are copied when the work is handed
 * over, so later changes to them reach the next call, not the current one.
 */
#include "standins/AdMobStandin.h"

#include <utility>

#include "engine/log/Log.h"
#include "standins/AdStandinHub.h"

namespace standins {
namespace {

// Held as an engine system, so the app id and the one rewarded video are shared by everything that
// uses this engine.
struct SdkState : engine::System {
    std::string appId;
    AdMobSimRewardedVideo video;
};

SdkState& State() {
    return engine::Engine::Get().GetSystem<SdkState>();
}

// Copies of the report functions, taken now: the report may run after its owner changed them.
std::function<void()> Call(const std::function<void()>& f) {
    // The wrapper can be called even when the report was left unset; calling an empty
    // std::function directly would throw.
    return [f] {
        if (f) f();
    };
}

}  // namespace

void AdMobSim::Start(const std::string& appId) {
    State().appId = appId;
    engine::Log::Info("AdMob stand-in: started for app " + appId);
}

const std::string& AdMobSim::AppId() {
    return State().appId;
}

// Banner view.

std::shared_ptr<AdMobSimBanner> AdMobSimBanner::Create(const std::string& adUnitId,
                                                       AdMobSimFormat format,
                                                       AdMobSimAnchor anchor) {
    // Banners must be owned by a shared_ptr: without one, weak_from_this in Show yields an empty
    // pointer and the refresh would do nothing.
    return std::shared_ptr<AdMobSimBanner>(new AdMobSimBanner(adUnitId, format, anchor));
}

AdMobSimBanner::AdMobSimBanner(std::string adUnitId, AdMobSimFormat format, AdMobSimAnchor anchor)
    : _adUnitId(std::move(adUnitId)), _format(format), _anchor(anchor) {}

AdMobSimBanner::~AdMobSimBanner() {
    Destroy();
}

void AdMobSimBanner::Load(const AdMobSimRequest&) {
    if (!_life) return;  // destroyed
    // Wrapped by hand below, since Call handles only reports without arguments.
    auto failed = reports.failedToLoad;
    AdStandinHub::Get().ScheduleLoad(AdNetwork::AdMob, _life, Call(reports.loaded),
                                     [failed](const std::string& m) {
                                         if (failed) failed(m);
                                     });
}

void AdMobSimBanner::Show() {
    // _shown keeps a second call from adding another banner and starting a second chain of
    // refreshes.
    if (!_life || _shown) return;
    _shown = true;
    Draw();
    const double refresh = AdStandinHub::Get().SettingsOf(AdNetwork::AdMob).bannerRefresh;
    if (refresh > 0) {
        // Held weakly, so a waiting refresh does not keep the banner alive after its owner lets go
        // of it.
        std::weak_ptr<AdMobSimBanner> self = weak_from_this();
        AdStandinHub::Get().ScheduleMain(refresh, _life, [self] {
            if (auto banner = self.lock()) banner->Refresh();
        });
    }
}

// Schedules itself again on each run, which makes a repeating refresh out of single calls. It
// repeats the load and its reports but leaves the drawn banner in place. The delay is read anew
// each time, so a changed setting applies from the next round.
void AdMobSimBanner::Refresh() {
    if (!_life || !_shown) return;
    Load(AdMobSimRequest{});
    const double refresh = AdStandinHub::Get().SettingsOf(AdNetwork::AdMob).bannerRefresh;
    std::weak_ptr<AdMobSimBanner> self = weak_from_this();
    AdStandinHub::Get().ScheduleMain(refresh, _life, [self] {
        if (auto banner = self.lock()) banner->Refresh();
    });
}

void AdMobSimBanner::Draw() {
    float w = 320, h = 50;
    switch (_format) {
        case AdMobSimFormat::Banner320x50:
            break;
        case AdMobSimFormat::Leaderboard728x90:
            w = 728, h = 90;
            break;
        case AdMobSimFormat::MediumRectangle300x250:
            w = 300, h = 250;
            break;
        case AdMobSimFormat::Smart:
            w = AdStandinHub::kScreenWidth, h = 50;
            break;
    }
    BannerPlacement p;
    p.width = w;
    p.height = h;
    // Centred: on a screen 1,080 wide, a 320 banner starts at x = 380 and a Smart one at 0. y
    // grows downwards, so a bottom banner starts its own height above the lower edge.
    p.x = (AdStandinHub::kScreenWidth - w) / 2;
    p.y = _anchor == AdMobSimAnchor::Top ? 0 : AdStandinHub::ScreenHeight() - h;
    // A tap opens the ad, leaves for the browser and, back in the game, closes it.
    std::weak_ptr<int> life = _life;
    // Captures copies and a weak token instead of this, so a tap arriving after Destroy finds the
    // token expired and reports nothing.
    auto tap = [life, opening = Call(reports.opening), leaving = Call(reports.leavingApplication),
                closed = Call(reports.closed)] {
        AdStandinHub* hub = AdStandinHub::TryGet();
        if (!hub || life.expired()) return;
        // Scheduled under the token rather than called here, so a handler that destroys the banner
        // on opening also drops the two reports after it.
        hub->Schedule(0, life, opening);
        hub->Schedule(0, life, leaving);
        hub->Schedule(0, life, closed);
    };
    _drawn = AdStandinHub::Get().AddBanner(p, "Test ad: AdMob banner", tap);
}

// Final: nothing renews _life, so Load and Show do nothing afterwards. The destructor calls this
// too, and a second call returns at once.
void AdMobSimBanner::Destroy() {
    if (!_life) return;
    _life.reset();  // pending reports of this view are dropped
    // TryGet because the hub may already be gone when the banner is destroyed; 0 in _drawn means
    // no banner was added.
    if (AdStandinHub* hub = AdStandinHub::TryGet(); hub && _drawn) hub->RemoveBanner(_drawn);
    _drawn = 0;
    _shown = false;
}

// Interstitial.

AdMobSimInterstitial::AdMobSimInterstitial(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}

AdMobSimInterstitial::~AdMobSimInterstitial() {
    _life.reset();
}

void AdMobSimInterstitial::Load(const AdMobSimRequest&) {
    // While a load is pending or an ad is waiting to be shown, the call is dropped and brings no
    // report of its own.
    if (!_life || _requesting->load() || _loaded->load()) return;
    _requesting->store(true);
    // The callbacks get copies of the flag pointers and reports, so they do not reach into the
    // interstitial itself.
    auto loadedFlag = _loaded;
    auto requesting = _requesting;
    auto loaded = reports.loaded;
    auto failed = reports.failedToLoad;
    AdStandinHub::Get().ScheduleLoad(
        AdNetwork::AdMob, _life,
        [loadedFlag, requesting, loaded] {
            // Both flags are set before the report, so a handler can call Show straight away.
            loadedFlag->store(true);
            requesting->store(false);
            if (loaded) loaded();
        },
        [requesting, failed](const std::string& m) {
            // Cleared first, so a failure handler can call Load again at once without being turned
            // away.
            requesting->store(false);
            if (failed) failed(m);
        });
}

void AdMobSimInterstitial::Show() {
    if (!_life) return;
    if (!_loaded->load()) {
        engine::Log::Warning("AdMob stand-in: interstitial " + _adUnitId + " is not loaded");
        return;
    }
    // Uses up the load, and lets the next one be requested while this ad is still on screen.
    _loaded->store(false);
    AdStandinHub::FullscreenAd ad;
    ad.network = AdNetwork::AdMob;
    ad.owner = _life;
    // Reports are read at Show, so ones set after Load still count here.
    ad.opened = Call(reports.opening);
    ad.closed = Call(reports.closed);
    ad.clicked = Call(reports.leavingApplication);
    // Breaking off ends the interstitial as a close would: AdMob has no report for it.
    ad.failed = [closed = reports.closed](const std::string&) {
        if (closed) closed();
    };
    AdStandinHub::Get().ShowFullscreen(std::move(ad));
}

void AdMobSimInterstitial::Destroy() {
    _life.reset();
    _loaded->store(false);
}

// Rewarded video.

AdMobSimRewardedVideo& AdMobSimRewardedVideo::Shared() {
    return State().video;
}

// A listener is heard only while its owner lives, so an empty owner, which counts as expired, gets
// no reports. Dead entries are cleared out here, which keeps the list from growing as owners come
// and go.
void AdMobSimRewardedVideo::AddListener(AdMobSimVideoReports reports, std::weak_ptr<void> owner) {
    std::erase_if(_listeners, [](const Listener& l) { return l.owner.expired(); });
    _listeners.push_back({std::move(reports), std::move(owner)});
}

// Gathers one report from the living listeners into a single function that calls them in the order
// they were added. The list is fixed at this moment: a listener added after Load misses that
// load's result but is included in the next Show.
template <class F>
std::function<void()> AdMobSimRewardedVideo::ToAll(F pick) {
    std::vector<std::function<void()>> all;
    for (const Listener& l : _listeners)
        if (!l.owner.expired())
            if (const auto& f = pick(l.reports)) all.push_back(f);
    return [all] {
        for (const auto& f : all) f();
    };
}

void AdMobSimRewardedVideo::Load(const AdMobSimRequest&, const std::string& adUnitId) {
    // There is one video for the whole engine, so a request for another ad unit is also dropped
    // while one is loading or loaded, and the earlier unit stays.
    if (_requesting->load() || _loaded->load()) return;
    _adUnitId = adUnitId;
    _requesting->store(true);
    auto loadedFlag = _loaded;
    auto requesting = _requesting;
    auto loaded = ToAll([](const AdMobSimVideoReports& r) { return r.loaded; });
    // Collected by hand because ToAll builds functions without arguments, and a failure carries
    // its message.
    std::vector<std::function<void(const std::string&)>> failed;
    for (const Listener& l : _listeners)
        if (!l.owner.expired() && l.reports.failedToLoad) failed.push_back(l.reports.failedToLoad);
    AdStandinHub::Get().ScheduleLoad(
        AdNetwork::AdMob, _life,
        [loadedFlag, requesting, loaded] {
            loadedFlag->store(true);
            requesting->store(false);
            loaded();
        },
        [requesting, failed](const std::string& m) {
            requesting->store(false);
            for (const auto& f : failed) f(m);
        });
}

void AdMobSimRewardedVideo::Show() {
    if (!_loaded->load()) {
        engine::Log::Warning("AdMob stand-in: no rewarded video is loaded");
        return;
    }
    _loaded->store(false);
    AdStandinHub::FullscreenAd ad;
    ad.network = AdNetwork::AdMob;
    ad.rewarded = true;
    ad.owner = _life;
    ad.opened = ToAll([](const AdMobSimVideoReports& r) { return r.opening; });
    ad.started = ToAll([](const AdMobSimVideoReports& r) { return r.started; });
    auto rewarded = ToAll([](const AdMobSimVideoReports& r) { return r.rewarded; });
    // A video that ends without a grant brings no reward report, so listeners learn of it through
    // closed alone.
    ad.reward = [rewarded](bool granted) {
        if (granted) rewarded();
    };
    ad.closed = ToAll([](const AdMobSimVideoReports& r) { return r.closed; });
    ad.clicked = ToAll([](const AdMobSimVideoReports& r) { return r.leavingApplication; });
    // Must come after ad.closed is set: the capture copies it now, and an earlier copy would be
    // empty and throw when called.
    ad.failed = [closed = ad.closed](const std::string&) { closed(); };
    AdStandinHub::Get().ShowFullscreen(std::move(ad));
}

}  // namespace standins
