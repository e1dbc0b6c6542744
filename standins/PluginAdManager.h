#pragma once
// The plug-in's own ad manager on a simulated phone: it loads an interstitial, a rewarded video
// and a banner by itself through the AdMob and Audience stand-ins, in the request order of its ad
// mode, and keeps one of each ready. What it has to say (loaded, closed, rewarded) goes to the
// game's callback proxy on the main thread. A persistent object, made the first time the plug-in
// needs it; it hears nothing and shows nothing once its object has gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "standins/AdNetworkSettings.h"

namespace standins {

class AdMobSimInterstitial;
class AdMobSimBanner;
class AudienceSimFullscreen;
class AudienceSimBanner;

class PluginAdManager : public engine::Component {
public:
    // method ("onLoaded", "onClosed", "onReward") and its one text argument (empty for
    // onReward). Runs on the main thread.
    using Reporter = std::function<void(const std::string& method, const std::string& adType)>;

    // Seconds before a kind that every network failed is tried again; the wait doubles with
    // each pass that fills nothing, up to kMaxRetryDelay, and starts over after a fill.
    static constexpr double kRetryDelay = 5.0;
    static constexpr double kMaxRetryDelay = 160.0;

    PluginAdManager();
    ~PluginAdManager() override;

    // A persistent object with the manager on it; null without a running engine.
    static PluginAdManager* Create(int adMode, std::map<std::string, std::string> placements);

    void SetReporter(Reporter reporter) { _reporter = std::move(reporter); }
    // Starts loading all three kinds; later calls change nothing.
    void Start();

    // "KEY_INTER", "KEY_REWARDED", "KEY_BANNER"; any other key is never ready.
    bool IsReady(const std::string& key) const;
    void ShowInterstitial();
    // The video if one is ready; else, when allowed, an interstitial in its place, whose close
    // counts as watched.
    void ShowRewarded(bool useInterstitial);
    void ShowBanner();
    void HideBanner();

    void OnDestroy() override;

private:
    enum Kind { kInter = 0, kRewarded = 1, kBanner = 2 };
    struct Slot {
        bool ready = false, loading = false;
        AdNetwork network = AdNetwork::AdMob;
        std::vector<AdNetwork> order;
        size_t next = 0;
        double retryDelay = kRetryDelay;
    };

    std::vector<AdNetwork> OrderForLoad();
    void Load(Kind kind);
    void TryNext(Kind kind);
    void LoadFrom(Kind kind, AdNetwork network);
    void Loaded(Kind kind, AdNetwork network);
    void Failed(Kind kind, AdNetwork network, const std::string& error);
    void Report(const std::string& method, const std::string& adType);
    // fn runs on the main thread while this manager lives.
    std::function<void()> OnMain(std::function<void()> fn);
    std::function<void(const std::string&)> OnMainText(std::function<void(const std::string&)> fn);
    static std::string TypeOf(Kind kind, AdNetwork network);
    // asReward: its close is reported as the reward. False when nothing could be shown.
    bool ShowInterstitialAd(bool asReward);
    void VideoGone(const std::string& adType);

    int _adMode = 3;
    std::map<std::string, std::string> _placements;
    Reporter _reporter;
    bool _started = false;
    Slot _slots[3];
    std::mt19937_64 _rng;
    std::shared_ptr<int> _life = std::make_shared<int>(0);

    std::unique_ptr<AdMobSimInterstitial> _admobInter, _shownAdMobInter;
    std::shared_ptr<AdMobSimBanner> _admobBanner;
    std::unique_ptr<AudienceSimFullscreen> _fbInter, _fbRewarded, _shownFbInter;
    std::unique_ptr<AudienceSimBanner> _fbBanner;
    bool _videoListening = false;
    // The video on screen was watched to its reward.
    bool _rewardGranted = false;
    bool _bannerShown = false;
};

}  // namespace standins
