/*
 * Runs a load, show and reload cycle for each ad kind over two networks. Load picks the network
 * order for the kind's slot, TryNext walks through it, and LoadFrom creates the ad and wires its
 * reports. The answer comes back through OnMain or OnMainText to Loaded, which makes the slot
 * ready, or to Failed, which moves on to the next network. The next load starts right after an
 * interstitial is shown, when a video closes, or when a banner is hidden. Slots have no lock:
 * reports touch them only in functions posted to the engine.
 */
#include "standins/PluginAdManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "standins/AdMobStandin.h"
#include "standins/AdStandinHub.h"
#include "standins/AudienceStandin.h"

namespace standins {
namespace {

const char* KindName(int kind) {
    return kind == 0 ? "interstitial" : kind == 1 ? "rewarded video" : "banner";
}

// Rows follow the values of Kind and must keep its order: kind 1 with Facebook gives
// "facebook_rewarded". The same strings are the keys of _placements and the ad types passed to the
// reporter.
const char* PlacementKey(int kind, AdNetwork network) {
    static const char* const keys[3][2] = {{"admob_inter", "facebook_inter"},
                                           {"admob_rewarded", "facebook_rewarded"},
                                           {"admob_banner", "facebook_banner"}};
    return keys[kind][network == AdNetwork::AdMob ? 0 : 1];
}

}  // namespace

PluginAdManager::PluginAdManager() {
    SetTicks(kTickNone);
}

PluginAdManager::~PluginAdManager() = default;

// Nothing loads until Start is called, so a reporter set between Create and Start misses no
// report.
PluginAdManager* PluginAdManager::Create(int adMode,
                                         std::map<std::string, std::string> placements) {
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("(plug-in) ad manager");
    auto* manager = go->AddComponent<PluginAdManager>();
    manager->_adMode = adMode;
    manager->_placements = std::move(placements);
    // The same configured seed repeats the same draws in OrderForLoad's default case.
    manager->_rng.seed(engine->config().seed ^ 0x9e3779b97f4a7c15ull);
    engine::DontDestroyOnLoad(go);
    return manager;
}

void PluginAdManager::OnDestroy() {
    // This goes first because _life is what the posted functions, Load and IsReady test. Once it
    // is reset, a report still waiting in the engine's queue is dropped instead of running on a
    // destroyed manager.
    _life.reset();
    _reporter = nullptr;
    if (_admobBanner) _admobBanner->Destroy();
    if (_fbBanner) _fbBanner->Dispose();
}

std::function<void()> PluginAdManager::OnMain(std::function<void()> fn) {
    engine::Engine* target = engine::Engine::TryGet();
    std::weak_ptr<int> life = _life;
    return [target, life, fn = std::move(fn)] {
        if (!target) return;
        // The token is tested inside the posted function, when its turn comes, and not when the
        // report arrives. A manager destroyed between those two moments is therefore left alone.
        target->Post([life, fn] {
            if (!life.expired()) fn();
        });
    };
}

std::function<void(const std::string&)> PluginAdManager::OnMainText(
    std::function<void(const std::string&)> fn) {
    engine::Engine* target = engine::Engine::TryGet();
    std::weak_ptr<int> life = _life;
    return [target, life, fn = std::move(fn)](const std::string& text) {
        if (!target) return;
        // The text is copied into the posted function, since the reference may not outlast the
        // call that brought it.
        target->Post([life, fn, text] {
            if (!life.expired()) fn(text);
        });
    };
}

std::string PluginAdManager::TypeOf(Kind kind, AdNetwork network) {
    return PlacementKey(kind, network);
}

void PluginAdManager::Report(const std::string& method, const std::string& adType) {
    if (_reporter) _reporter(method, adType);
}

// Mode 0 AdMob, 1 Facebook, 2 AdMob then Facebook, 3 Facebook then AdMob, anything else a fresh
// draw of the two orders for every load.
std::vector<AdNetwork> PluginAdManager::OrderForLoad() {
    switch (_adMode) {
        case 0:
            return {AdNetwork::AdMob};
        case 1:
            return {AdNetwork::Facebook};
        case 2:
            return {AdNetwork::AdMob, AdNetwork::Facebook};
        case 3:
            return {AdNetwork::Facebook, AdNetwork::AdMob};
        default:
            if (_rng() & 1) return {AdNetwork::AdMob, AdNetwork::Facebook};
            return {AdNetwork::Facebook, AdNetwork::AdMob};
    }
}

void PluginAdManager::Start() {
    if (_started || !_life) return;
    _started = true;
    for (Kind k : {kInter, kRewarded, kBanner}) Load(k);
}

// Can be called at any moment: a slot that is ready or already loading is left as it is, so a kind
// has one pass running at most. loading is set before TryNext because Loaded and Failed ignore a
// slot that is not loading.
void PluginAdManager::Load(Kind kind) {
    Slot& s = _slots[kind];
    if (s.ready || s.loading || !_life) return;
    s.order = OrderForLoad();
    s.next = 0;
    s.loading = true;
    TryNext(kind);
}

void PluginAdManager::TryNext(Kind kind) {
    Slot& s = _slots[kind];
    while (s.next < s.order.size()) {
        // next moves on before the load starts, so the call from Failed continues with the
        // following network. In mode 3 the first call takes Facebook and leaves next at 1, a
        // failure takes AdMob and leaves it at 2, and a second failure ends the loop.
        AdNetwork network = s.order[s.next++];
        auto id = _placements.find(PlacementKey(kind, network));
        if (id == _placements.end() || id->second.empty()) {
            engine::Log::Warning(std::string("Plug-in ads: no placement ") +
                                 PlacementKey(kind, network) + "; that network is skipped");
            continue;
        }
        LoadFrom(kind, network);
        return;
    }
    // Every network failed: the manager tries again later, waiting longer each time, as
    // mediation does.
    s.loading = false;
    // Read before doubling, so passes without a fill wait 5, 10, 20, 40, 80, 160 and then again
    // 160 seconds. loading is already false here; otherwise the timed Load would return at its
    // first test.
    const double delay = s.retryDelay;
    s.retryDelay = std::min(delay * 2, kMaxRetryDelay);
    engine::Log::Info(std::string("Plug-in ads: no ") + KindName(kind) + " filled; retry in " +
                      std::to_string(static_cast<int>(delay)) + " s");
    AdStandinHub::Get().ScheduleMain(delay, _life, [this, kind] { Load(kind); });
}

void PluginAdManager::LoadFrom(Kind kind, AdNetwork network) {
    // TryNext has just found this key with a non-empty value, so operator[] adds no entry.
    const std::string id = _placements[PlacementKey(kind, network)];
    auto loaded = OnMain([this, kind, network] { Loaded(kind, network); });
    auto failed =
        OnMainText([this, kind, network](const std::string& e) { Failed(kind, network, e); });
    if (network == AdNetwork::AdMob) {
        switch (kind) {
            case kInter:
                _admobInter = std::make_unique<AdMobSimInterstitial>(id);
                _admobInter->reports.loaded = loaded;
                _admobInter->reports.failedToLoad = failed;
                _admobInter->reports.closed = OnMain([this] { Report("onClosed", "admob_inter"); });
                _admobInter->Load({});
                break;
            case kRewarded: {
                // The SDK's one video object: the manager listens once and picks out its reports
                // while its own load is the one running.
                auto& video = AdMobSimRewardedVideo::Shared();
                if (!_videoListening) {
                    AdMobSimVideoReports r;
                    r.loaded = OnMain([this] {
                        Slot& v = _slots[kRewarded];
                        if (v.loading && v.network == AdNetwork::AdMob)
                            Loaded(kRewarded, AdNetwork::AdMob);
                    });
                    r.failedToLoad = OnMainText([this](const std::string& e) {
                        Slot& v = _slots[kRewarded];
                        if (v.loading && v.network == AdNetwork::AdMob)
                            Failed(kRewarded, AdNetwork::AdMob, e);
                    });
                    // The reward is only noted here, and VideoGone turns it into a report. It has
                    // to arrive before the close, or the video would be reported as merely closed.
                    r.rewarded = OnMain([this] { _rewardGranted = true; });
                    r.closed = OnMain([this] { VideoGone("admob_rewarded"); });
                    video.AddListener(std::move(r), _life);
                    _videoListening = true;
                }
                // Set before the load begins because the shared listener compares it when a report
                // comes in. This case returns early and does not reach the common assignment at
                // the end.
                _slots[kRewarded].network = AdNetwork::AdMob;
                video.Load({}, id);
                return;
            }
            case kBanner:
                if (_admobBanner) _admobBanner->Destroy();
                _admobBanner =
                    AdMobSimBanner::Create(id, AdMobSimFormat::Smart, AdMobSimAnchor::Bottom);
                _admobBanner->reports.loaded = loaded;
                _admobBanner->reports.failedToLoad = failed;
                _admobBanner->Load({});
                break;
        }
    } else {
        switch (kind) {
            case kInter:
                _fbInter = std::make_unique<AudienceSimFullscreen>(id, false);
                _fbInter->reports.didLoad = loaded;
                _fbInter->reports.didFail = failed;
                _fbInter->reports.didClose =
                    OnMain([this] { Report("onClosed", "facebook_inter"); });
                // Has to precede Load: without an owner Load logs a warning and sends no report,
                // which would leave the slot loading for good.
                _fbInter->Register(this);
                _fbInter->Load();
                break;
            case kRewarded:
                _fbRewarded = std::make_unique<AudienceSimFullscreen>(id, true);
                _fbRewarded->reports.didLoad = loaded;
                _fbRewarded->reports.didFail = failed;
                // rewardRefused stays unset. A refusal leaves _rewardGranted false, and the close
                // that follows is then reported as onClosed.
                _fbRewarded->reports.rewardConfirmed = OnMain([this] { _rewardGranted = true; });
                _fbRewarded->reports.didClose = OnMain([this] { VideoGone("facebook_rewarded"); });
                _fbRewarded->Register(this);
                _fbRewarded->Load();
                break;
            case kBanner:
                if (_fbBanner) _fbBanner->Dispose();
                _fbBanner =
                    std::make_unique<AudienceSimBanner>(id, AudienceSimBannerSize::Height50);
                _fbBanner->reports.didLoad = loaded;
                _fbBanner->reports.didFail = failed;
                _fbBanner->Register(this);
                _fbBanner->Load();
                break;
        }
    }
    // Loaded and Failed drop a report whose network differs from this one. Reports arrive as
    // posted functions, so they find the value although the load was started above.
    _slots[kind].network = network;
}

void PluginAdManager::Loaded(Kind kind, AdNetwork network) {
    Slot& s = _slots[kind];
    if (!s.loading || s.network != network) return;
    s.loading = false;
    s.ready = true;
    s.retryDelay = kRetryDelay;
    Report("onLoaded", TypeOf(kind, network));
}

// The slot stays loading while TryNext moves on, so a Load call between two networks cannot start
// a second pass.
void PluginAdManager::Failed(Kind kind, AdNetwork network, const std::string& error) {
    Slot& s = _slots[kind];
    if (!s.loading || s.network != network) return;
    engine::Log::Info(std::string("Plug-in ads: ") + PlacementKey(kind, network) +
                      " failed: " + error);
    TryNext(kind);
}

bool PluginAdManager::IsReady(const std::string& key) const {
    if (!_life) return false;
    if (key == "KEY_INTER") return _slots[kInter].ready;
    if (key == "KEY_REWARDED") return _slots[kRewarded].ready;
    if (key == "KEY_BANNER") return _slots[kBanner].ready;
    return false;
}

bool PluginAdManager::ShowInterstitialAd(bool asReward) {
    Slot& s = _slots[kInter];
    if (!s.ready) return false;
    s.ready = false;
    bool shown = false;
    if (s.network == AdNetwork::AdMob && _admobInter) {
        if (asReward) _admobInter->reports.closed = OnMain([this] { Report("onReward", ""); });
        _admobInter->Show();
        shown = true;
    } else if (s.network == AdNetwork::Facebook && _fbInter) {
        if (asReward) _fbInter->reports.didClose = OnMain([this] { Report("onReward", ""); });
        shown = _fbInter->Show();
    }
    // The shown one lives on until the next show, so its close still reports; the next one
    // loads at once.
    _shownAdMobInter = std::move(_admobInter);
    // Both pointers move, whichever network was shown, and the assignments release the ads kept
    // from the previous show.
    _shownFbInter = std::move(_fbInter);
    // Runs even when the show failed: ready is already cleared, and no close report would come to
    // start the next load.
    Load(kInter);
    return shown;
}

void PluginAdManager::ShowInterstitial() {
    if (!ShowInterstitialAd(false)) engine::Log::Info("Plug-in ads: no interstitial to show");
}

void PluginAdManager::ShowRewarded(bool useInterstitial) {
    Slot& s = _slots[kRewarded];
    if (s.ready) {
        s.ready = false;
        // Cleared so that a reward from an earlier video cannot count for this one. The next load
        // waits for VideoGone, because LoadFrom would replace _fbRewarded and destroy the ad on
        // screen.
        _rewardGranted = false;
        if (s.network == AdNetwork::AdMob)
            AdMobSimRewardedVideo::Shared().Show();
        else if (_fbRewarded)
            _fbRewarded->Show();
        return;
    }
    if (useInterstitial && ShowInterstitialAd(true)) return;
    engine::Log::Info("Plug-in ads: no rewarded video to show");
}

// Exactly one report per video: the reward when it was earned, else the close.
void PluginAdManager::VideoGone(const std::string& adType) {
    const bool granted = _rewardGranted;
    _rewardGranted = false;
    if (granted)
        Report("onReward", "");
    else
        Report("onClosed", adType);
    Load(kRewarded);
}

void PluginAdManager::ShowBanner() {
    Slot& s = _slots[kBanner];
    // ready stays true while the banner is up, so IsReady still says yes and Load does nothing
    // until HideBanner.
    if (!s.ready || _bannerShown) return;
    _bannerShown = true;
    if (s.network == AdNetwork::AdMob && _admobBanner)
        _admobBanner->Show();
    else if (_fbBanner)
        _fbBanner->Show(AudienceSimPosition::Bottom);
}

void PluginAdManager::HideBanner() {
    if (!_bannerShown) return;
    _bannerShown = false;
    // The stand-ins take a banner off the screen by disposing of it: a fresh one loads.
    if (_admobBanner) _admobBanner->Destroy();
    if (_fbBanner) _fbBanner->Dispose();
    _admobBanner.reset();
    _fbBanner.reset();
    // Load returns at once for a ready slot, so this has to be cleared before it is called.
    _slots[kBanner].ready = false;
    Load(kBanner);
}

}  // namespace standins
