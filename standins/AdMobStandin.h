#pragma once
// Stand-in of the AdMob SDK: the calls the game's AdMob adapters make and the reports they get,
// nothing more. Loads fill, fail and take their time as [standins.admob] says; reports run on the
// stand-in's thread (see AdStandinHub), so a listener moves them to the main thread itself.
// Every call is made on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standins {

// A default ad request: the stand-in reads nothing from it.
struct AdMobSimRequest {};

enum class AdMobSimFormat { Banner320x50, Leaderboard728x90, MediumRectangle300x250, Smart };
enum class AdMobSimAnchor { Top, Bottom };

class AdMobSim {
public:
    // Starts the SDK for an app; loads before it still work, as the real one queues them.
    static void Start(const std::string& appId);
    static const std::string& AppId();
};

// The reports of a banner view and an interstitial.
struct AdMobSimReports {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

class AdMobSimBanner : public std::enable_shared_from_this<AdMobSimBanner> {
public:
    static std::shared_ptr<AdMobSimBanner> Create(const std::string& adUnitId,
                                                  AdMobSimFormat format, AdMobSimAnchor anchor);
    ~AdMobSimBanner();

    AdMobSimReports reports;  // set before the first Load
    void Load(const AdMobSimRequest& request);
    void Show();
    void Destroy();

    const std::string& AdUnitId() const { return _adUnitId; }

private:
    AdMobSimBanner(std::string adUnitId, AdMobSimFormat format, AdMobSimAnchor anchor);
    void Draw();
    void Refresh();

    std::string _adUnitId;
    AdMobSimFormat _format;
    AdMobSimAnchor _anchor;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    bool _shown = false;
    int _drawn = 0;
};

class AdMobSimInterstitial {
public:
    explicit AdMobSimInterstitial(std::string adUnitId);
    ~AdMobSimInterstitial();

    AdMobSimReports reports;  // set before the first Load
    bool IsLoaded() const { return _loaded->load(); }
    void Load(const AdMobSimRequest& request);
    // Ignored (with a log line) unless loaded; an interstitial shows once.
    void Show();
    void Destroy();

private:
    std::string _adUnitId;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<bool>> _loaded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> _requesting = std::make_shared<std::atomic<bool>>(false);
};

// The reports of the rewarded video.
struct AdMobSimVideoReports {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;
    std::function<void()> rewarded;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

// The one rewarded-video object of the SDK, shared by whoever takes it.
class AdMobSimRewardedVideo {
public:
    static AdMobSimRewardedVideo& Shared();

    // A listener gets every report for as long as its owner lives.
    void AddListener(AdMobSimVideoReports reports, std::weak_ptr<void> owner);

    bool IsLoaded() const { return _loaded->load(); }
    void Load(const AdMobSimRequest& request, const std::string& adUnitId);
    void Show();

private:
public:
    AdMobSimRewardedVideo() = default;

private:
    template <class F>
    std::function<void()> ToAll(F pick);

    struct Listener {
        AdMobSimVideoReports reports;
        std::weak_ptr<void> owner;
    };
    std::vector<Listener> _listeners;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<bool>> _loaded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> _requesting = std::make_shared<std::atomic<bool>>(false);
    std::string _adUnitId;
};

}  // namespace standins
