#pragma once
// Stand-in of the Facebook Audience Network SDK: the calls the game's Facebook adapters make and
// the reports they get, nothing more. Behaviour comes from [standins.facebook]; reports run on the
// stand-in's thread (see AdStandinHub). An ad must be registered with the component that owns it
// before it loads or shows, and an ad whose component has gone neither loads nor shows. Every
// call is made on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace standins {

class AudienceSim {
public:
    // The screen's height in the SDK's units.
    static float ScreenHeight();
};

// The one banner size the adapters use.
enum class AudienceSimBannerSize { Height50 };
enum class AudienceSimPosition { Top, Bottom };

struct AudienceSimBannerReports {
    std::function<void()> didLoad;
    std::function<void(const std::string& error)> didFail;
    std::function<void()> willLogImpression;
    std::function<void()> didClick;
};

struct AudienceSimFullscreenReports {
    std::function<void()> didLoad;
    std::function<void(const std::string& error)> didFail;
    std::function<void()> willLogImpression;
    std::function<void()> didClick;
    std::function<void()> didClose;
    std::function<void()> activityDestroyed;
    // Rewarded videos only. A video played to its end is confirmed or refused as the network
    // decides; one left before its end is refused.
    std::function<void()> rewardConfirmed;
    std::function<void()> rewardRefused;
};

class AudienceSimBanner {
public:
    AudienceSimBanner(std::string placementId, AudienceSimBannerSize size);
    ~AudienceSimBanner();

    AudienceSimBannerReports reports;  // set before Load
    void Register(engine::Component* owner);
    void Load();
    void Show(AudienceSimPosition position);
    // At screen coordinates in the SDK's units, y down from the top.
    void Show(float x, float y);
    void Dispose();

private:
    bool Usable(const char* what) const;
    void Draw(float x, float y);

    std::string _placementId;
    engine::Weak<engine::Component> _owner;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    int _drawn = 0;
};

// An interstitial or a rewarded video; one object loads and shows once.
class AudienceSimFullscreen {
public:
    AudienceSimFullscreen(std::string placementId, bool rewarded);
    ~AudienceSimFullscreen();

    AudienceSimFullscreenReports reports;  // set before Load
    void Register(engine::Component* owner);
    void Load();
    // false (with a log line) unless loaded and not shown yet.
    bool Show();
    void Dispose();

private:
    bool Usable(const char* what) const;

    std::string _placementId;
    bool _rewarded;
    engine::Weak<engine::Component> _owner;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<bool>> _loaded;
    bool _requested = false;
};

class AudienceSimInterstitial : public AudienceSimFullscreen {
public:
    explicit AudienceSimInterstitial(std::string placementId)
        : AudienceSimFullscreen(std::move(placementId), false) {}
};

class AudienceSimRewardedVideo : public AudienceSimFullscreen {
public:
    explicit AudienceSimRewardedVideo(std::string placementId)
        : AudienceSimFullscreen(std::move(placementId), true) {}
};

}  // namespace standins
