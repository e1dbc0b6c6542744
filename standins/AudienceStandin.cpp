/*
 * Simulates banner and full-screen ads by turning each load and show into a request to
 * AdStandinHub, with the ad's reports wrapped as callbacks. An ad sends its _life token along with
 * those requests; Dispose resets the token, and from then on Usable refuses to load or show.
 * Register has to come before Load and Show, because both check the owner. A full-screen ad also
 * has a loaded flag, which the load callback sets and Show uses up.
 */
#include "standins/AudienceStandin.h"

#include <utility>

#include "engine/log/Log.h"
#include "standins/AdStandinHub.h"

namespace standins {
namespace {

// The lambda holds a copy of the report as it was when wrapped, so assigning reports.didLoad after
// Load does not change that load. An unset report becomes a no-op, where calling it directly would
// throw std::bad_function_call.
std::function<void()> Call(const std::function<void()>& f) {
    return [f] {
        if (f) f();
    };
}

std::function<void(const std::string&)> CallWith(const std::function<void(const std::string&)>& f) {
    return [f](const std::string& text) {
        if (f) f(text);
    };
}

constexpr float kBannerHeight = 50;

}  // namespace

float AudienceSim::ScreenHeight() {
    return AdStandinHub::ScreenHeight();
}

// Banner.

AudienceSimBanner::AudienceSimBanner(std::string placementId, AudienceSimBannerSize)
    : _placementId(std::move(placementId)) {}

AudienceSimBanner::~AudienceSimBanner() {
    Dispose();
}

void AudienceSimBanner::Register(engine::Component* owner) {
    _owner.reset(owner);
}

bool AudienceSimBanner::Usable(const char* what) const {
    if (!_life) return false;
    if (!_owner) {
        engine::Log::Warning(std::string("Audience stand-in: banner ") + _placementId + " " + what +
                             " without a registered owner");
        return false;
    }
    return true;
}

void AudienceSimBanner::Load() {
    if (!Usable("loads")) return;
    AdStandinHub::Get().ScheduleLoad(AdNetwork::Facebook, _life, Call(reports.didLoad),
                                     CallWith(reports.didFail));
}

void AudienceSimBanner::Show(AudienceSimPosition position) {
    // With a screen 640 units high, Bottom gives y = 640 - 50 = 590, so the banner ends at the
    // lower edge.
    Show(0, position == AudienceSimPosition::Top ? 0 : AudienceSim::ScreenHeight() - kBannerHeight);
}

void AudienceSimBanner::Show(float x, float y) {
    if (!Usable("shows")) return;
    // _drawn is zero while no banner is up. Showing again replaces the old banner, whose handle
    // would otherwise be overwritten and lost to Dispose.
    if (_drawn) AdStandinHub::Get().RemoveBanner(_drawn);
    Draw(x, y);
    AdStandinHub::Get().Schedule(0, _life, Call(reports.willLogImpression));
}

void AudienceSimBanner::Draw(float x, float y) {
    BannerPlacement p;
    p.x = x;
    p.y = y;
    p.width = AdStandinHub::kScreenWidth - x;
    p.height = kBannerHeight;
    std::weak_ptr<int> life = _life;
    auto tap = [life, click = Call(reports.didClick)] {
        // The hub keeps this function, so it holds _life weakly: a tap after Dispose finds the
        // token expired and reports nothing.
        if (AdStandinHub* hub = AdStandinHub::TryGet(); hub && !life.expired())
            hub->Schedule(0, life, click);
    };
    _drawn = AdStandinHub::Get().AddBanner(p, "Test ad: Audience Network banner", tap);
}

void AudienceSimBanner::Dispose() {
    if (!_life) return;
    _life.reset();
    if (AdStandinHub* hub = AdStandinHub::TryGet(); hub && _drawn) hub->RemoveBanner(_drawn);
    _drawn = 0;
}

// Interstitial and rewarded video.

AudienceSimFullscreen::AudienceSimFullscreen(std::string placementId, bool rewarded)
    : _placementId(std::move(placementId)),
      _rewarded(rewarded),
      _loaded(std::make_shared<std::atomic<bool>>(false)) {}

AudienceSimFullscreen::~AudienceSimFullscreen() {
    _life.reset();
}

void AudienceSimFullscreen::Register(engine::Component* owner) {
    _owner.reset(owner);
}

bool AudienceSimFullscreen::Usable(const char* what) const {
    if (!_life) return false;
    if (!_owner) {
        engine::Log::Warning(std::string("Audience stand-in: ad ") + _placementId + " " + what +
                             " without a registered owner");
        return false;
    }
    return true;
}

void AudienceSimFullscreen::Load() {
    // _requested is never cleared, so one object loads once, even after a failure. It is set after
    // the Usable test, so a load refused for want of an owner can be tried again.
    if (!Usable("loads") || _requested) return;
    _requested = true;
    auto loaded = _loaded;
    auto didLoad = reports.didLoad;
    AdStandinHub::Get().ScheduleLoad(
        AdNetwork::Facebook, _life,
        [loaded, didLoad] {
            // The flag is set before the report goes out, so a Show prompted by didLoad finds the
            // ad loaded.
            loaded->store(true);
            if (didLoad) didLoad();
        },
        CallWith(reports.didFail));
}

bool AudienceSimFullscreen::Show() {
    if (!Usable("shows")) return false;
    if (!_loaded->load()) {
        engine::Log::Warning("Audience stand-in: ad " + _placementId + " is not loaded");
        return false;
    }
    _loaded->store(false);
    AdStandinHub::FullscreenAd ad;
    ad.network = AdNetwork::Facebook;
    ad.rewarded = _rewarded;
    ad.owner = _life;
    ad.opened = Call(reports.willLogImpression);
    ad.reward = [confirmed = reports.rewardConfirmed,
                 refused = reports.rewardRefused](bool granted) {
        const auto& f = granted ? confirmed : refused;
        if (f) f();
    };
    // The network validates rewards: a video left before its end is refused its reward.
    if (_rewarded) ad.skipped = Call(reports.rewardRefused);
    // didClose is copied here and not in Load, so a report replaced between the two takes effect.
    // PluginAdManager depends on that when an interstitial stands in for a rewarded video.
    ad.closed = Call(reports.didClose);
    ad.clicked = Call(reports.didClick);
    ad.failed = CallWith(reports.didFail);
    AdStandinHub::Get().ShowFullscreen(std::move(ad));
    return true;
}

void AudienceSimFullscreen::Dispose() {
    _life.reset();
    _loaded->store(false);
}

}  // namespace standins
