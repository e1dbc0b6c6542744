/*
 * Turns the SDK's load, show and close reports into adapter state, log events and caller
 * callbacks. A request stores its callback through BeginRequest, wires guarded reports and starts
 * a load; a later report updates the flags, logs, then fires the stored callback. Banner and
 * interstitial create a new SDK object for each load, while the rewarded adapter listens to one
 * shared video. The _life token tells late reports whether their adapter still exists. The
 * controller starts the SDK first, then fills its slots.
 */
#include "ads/AdMobAdapters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ads/AdapterRequest.h"
#include "ads/Ads.h"
#include "ads/AdsLogger.h"
#include "ads/MainThreadReport.h"
#include "base/RunScoped.h"
#include "engine/log/Log.h"
#include "standins/AdMobStandin.h"

namespace AdsSystem {
namespace {

using standins::AdMobSimAnchor;
using standins::AdMobSimFormat;

// Sizes without a case of their own, SMART_BANNER among them, become the Smart format.
AdMobSimFormat MapSize(BannerSize size) {
    switch (size) {
        case BannerSize::BANNER_728X90:
            return AdMobSimFormat::Leaderboard728x90;
        case BannerSize::BANNER_300X250:
            return AdMobSimFormat::MediumRectangle300x250;
        case BannerSize::BANNER_320X50:
            return AdMobSimFormat::Banner320x50;
        default:
            return AdMobSimFormat::Smart;
    }
}

AdMobSimAnchor MapPosition(BannerPosition position) {
    // Indexed by the numeric value of BannerPosition, so reordering that enum moves banners: 1
    // gives Bottom, while 0, 2 and 3 give Top.
    static constexpr std::array<AdMobSimAnchor, 4> kTable{
        AdMobSimAnchor::Top, AdMobSimAnchor::Bottom, AdMobSimAnchor::Top, AdMobSimAnchor::Top};
    const auto i = static_cast<int32_t>(position);
    // A value outside the table falls back to Bottom: 4 fails i < 4, and -1 fails the first test
    // before the cast could turn it into a huge index.
    return i >= 0 && i < 4 ? kTable[static_cast<size_t>(i)] : AdMobSimAnchor::Bottom;
}

// Alive while the adapter lives and the SDK object is still the one it uses.
template <class T>
auto Guard(const std::shared_ptr<int>& life, const std::shared_ptr<T>& current,
           const std::shared_ptr<T>* slot) {
    // Weak copies, because the SDK object stores the reports: a strong pointer to it in there
    // would form a cycle and keep it alive.
    std::weak_ptr<int> l = life;
    std::weak_ptr<T> object = current;
    return [l, object, slot] {
        // The life test must come first. The slot pointer points into the adapter, so it may be
        // read only while the adapter exists. Comparing the objects then drops reports of a view
        // that has since been replaced.
        return !l.expired() && !object.expired() && slot->get() == object.lock().get();
    };
}

// For the rewarded adapter, whose video is shared and not replaced at each load, so there is no
// current object to compare.
auto Alive(const std::shared_ptr<int>& life) {
    std::weak_ptr<int> l = life;
    return [l] { return !l.expired(); };
}

constexpr AD_SOURCE kAdMob = AD_SOURCE::ADMOB;

// The interstitials on screen, each kept until its close: the controller may have put another
// adapter in its place meanwhile (the ads-disabled mode), and the caller waits for that close.
struct ShowingInterstitials {
    std::vector<std::shared_ptr<AdMobInterstitial>> ads;
};

std::vector<std::shared_ptr<AdMobInterstitial>>& Showing() {
    return RunScoped<ShowingInterstitials>::Get().ads;
}

// Takes the adapter off the list and hands the reference to the caller, who decides when it may
// die. Null when the adapter was not listed.
std::shared_ptr<AdMobInterstitial> LetGo(const AdMobInterstitial* adapter) {
    auto& ads = Showing();
    auto it = std::find_if(ads.begin(), ads.end(),
                           [adapter](const auto& a) { return a.get() == adapter; });
    if (it == ads.end()) return nullptr;
    // Moved out before the erase, so the erase removes an empty pointer and cannot destroy the
    // adapter.
    std::shared_ptr<AdMobInterstitial> kept = std::move(*it);
    ads.erase(it);
    return kept;
}

}  // namespace

// Banner.

AdMobBanner::~AdMobBanner() {
    // Runs for an unshown view too, which Dispose would leave alone, and fires no hide callback.
    if (bannerView) bannerView->Destroy();
}

void AdMobBanner::Request(const std::string& id, BannerSize size, BannerPosition position,
                          AdLoadCallback loadedCallback) {
    // A banner that is already loaded answers true here, so a different id, size or position has
    // no effect until the banner has been disposed of.
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, _isLoaded, _inRequesting,
                      kAdMob, AD_TYPE::BANNER))
        return;
    _isShown = false;
    _id = id;
    _inRequesting = true;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::REQUEST, _id);
    // A failed load leaves its view behind; it is destroyed before the new one takes its place.
    if (bannerView) bannerView->Destroy();
    bannerView = standins::AdMobSimBanner::Create(id, MapSize(size), MapPosition(position));
    // Made after the assignment, since the guard remembers the object that is current now. The
    // address of the member lets it notice a later replacement or reset.
    auto guard = Guard(_life, bannerView, &bannerView);
    bannerView->reports.loaded = Main(guard, [this] { Loaded(); });
    bannerView->reports.failedToLoad = MainText(guard, [this](std::string m) { Failed(m); });
    bannerView->reports.opening = Main(guard, [this] { Opening(); });
    bannerView->reports.closed = Main(
        guard, [this] { AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::CLOSED, _id); });
    bannerView->reports.leavingApplication = Main(
        guard, [this] { AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::CLICKED, _id); });
    // Loading comes last, when all reports are wired, so an early result is not lost.
    bannerView->Load(standins::AdMobSimRequest{});
}

void AdMobBanner::Loaded() {
    // Both flags are settled before the callback runs, so the callback may call Show at once; Show
    // refuses a banner that is not loaded.
    _inRequesting = false;
    _isLoaded = true;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::LOADED, _id);
    if (_isShown) {
        AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
        if (_firstImpression) {
            _firstImpression = false;
            AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
        }
    }
    // A copy is fired because the callback may call Request or Unsubscribe, which overwrite
    // OnLoaded while it is still running. OnLoaded itself is kept, so a later refresh of the same
    // banner reports to it again.
    AdLoadCallback cb = OnLoaded;
    Fire(cb, true);
}

void AdMobBanner::Failed(const std::string& message) {
    // A failed refresh of the banner on screen leaves the last ad up, as the SDK does: it stays
    // loaded and shown, so that hiding still takes it down.
    if (!_isShown) _isLoaded = false;
    // Without this, BeginRequest would take the failed load for one still under way and never
    // start another.
    _inRequesting = false;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::FAILED, message, _id);
    AdLoadCallback cb = OnLoaded;
    Fire(cb, false);
}

void AdMobBanner::Opening() {
    // Show arms the flag, so repeated opening reports log one impression for each show.
    if (!_firstImpression) return;
    _firstImpression = false;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id);
}

void AdMobBanner::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    // A refused show stores and fires nothing: the earlier callbacks stay in place and the new
    // ones are dropped.
    if (!_isLoaded || _isShown) return;
    OnShown = std::move(shownCalback);
    OnHided = std::move(hidedCalback);
    // Set before the SDK call, so a report raised during it already finds the banner marked as
    // shown.
    _isShown = true;
    _firstImpression = true;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::SHOW, _id);
    if (bannerView) bannerView->Show();
    AdCallback cb = OnShown;
    Fire(cb);
}

void AdMobBanner::Dispose() {
    // A banner that is loaded but not yet shown stays loaded and can still be shown later.
    if (!bannerView || !_isShown) return;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::BANNER, AD_EVENT::DISPOSED);
    bannerView->Destroy();
    // Emptying the slot also makes the guard fail, so late reports of the destroyed view are
    // ignored.
    bannerView.reset();
    _isLoaded = false;
    _isShown = false;
    AdCallback cb = OnHided;
    Fire(cb);
}

void AdMobBanner::Unsubscribe() {
    OnShown = nullptr;
    OnHided = nullptr;
    OnLoaded = nullptr;
}

// Interstitial.

AdMobInterstitial::~AdMobInterstitial() {
    // Two SDK ads can exist at once: the one loaded or loading, and an older one still on screen.
    if (interstitial) interstitial->Destroy();
    if (_onScreen) _onScreen->Destroy();
}

bool AdMobInterstitial::IsLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

void AdMobInterstitial::Request(const std::string& id, AdLoadCallback loadedCallback) {
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, IsLoaded(), _inRequesting,
                      kAdMob, AD_TYPE::INTER))
        return;
    _id = id;
    _inRequesting = true;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::REQUEST, _id);
    // The ad on screen lives on until its close report, which its caller waits for.
    if (_showing && !_onScreen)
        _onScreen = std::move(interstitial);
    else if (interstitial)
        interstitial->Destroy();
    interstitial = std::make_shared<standins::AdMobSimInterstitial>(id);
    std::weak_ptr<int> life = _life;
    // Weak, since the reports are stored inside this very object.
    std::weak_ptr<standins::AdMobSimInterstitial> self = interstitial;
    // Accepts two objects, unlike the banner's guard: the newest ad and the one moved to
    // _onScreen, whose close must still get through.
    auto guard = [life, self, this] {
        if (life.expired()) return false;
        auto object = self.lock();
        return object && (object == interstitial || object == _onScreen);
    };
    auto& r = interstitial->reports;
    r.loaded = Main(guard, [this] {
        _inRequesting = false;
        AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::LOADED, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, true);
    });
    r.failedToLoad = MainText(guard, [this](std::string message) {
        _inRequesting = false;
        AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::FAILED, message, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
    });
    r.opening = Main(
        guard, [this] { AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::IMPRESSION, _id); });
    r.closed = Main(guard, [this, self] {
        // This adapter lives to the end of its close, even if nothing else holds it now.
        std::shared_ptr<AdMobInterstitial> keep = LetGo(this);
        AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::CLOSED, _id);
        // Example: ad A is showing when a request creates B, so A moves to _onScreen. A's close
        // matches and releases A, leaving B ready. Without such a request A is still in
        // interstitial, and the next request destroys it.
        if (_onScreen && _onScreen == self.lock()) {
            _onScreen->Destroy();
            _onScreen.reset();
        }
        // Cleared before the callback, so the caller may show the next ad from within it.
        _showing = false;
        AdCallback cb = OnClosed;
        Fire(cb);
    });
    r.leavingApplication = Main(
        guard, [this] { AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::CLICKED, _id); });
    interstitial->Load(standins::AdMobSimRequest{});
}

void AdMobInterstitial::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    // One on screen at a time: a second show would take the first one's close callback.
    if (!IsLoaded() || _showing) return;
    OnOpened = std::move(shownCalback);
    OnClosed = std::move(hidedCalback);
    _showing = true;
    // The list holds a strong reference until the close report. An adapter not owned by a
    // shared_ptr yields null here and is shown without being listed.
    if (auto self = weak_from_this().lock()) Showing().push_back(std::move(self));
    AdsLogger::LogEvent(kAdMob, AD_TYPE::INTER, AD_EVENT::SHOW, _id);
    interstitial->Show();
    AdCallback cb = OnOpened;
    Fire(cb);
}

void AdMobInterstitial::Unsubscribe() {
    OnLoaded = nullptr;
    // The ad on screen still tells its caller when it closes.
    if (_showing) return;
    OnOpened = nullptr;
    OnClosed = nullptr;
}

// Rewarded video.

standins::AdMobSimRewardedVideo& AdMobReward::rewardVideo() {
    return standins::AdMobSimRewardedVideo::Shared();
}

// Registers one set of reports for the adapter's whole life; requests only start loads and do not
// register again.
AdMobReward::AdMobReward() {
    auto alive = Alive(_life);
    standins::AdMobSimVideoReports r;
    r.loaded = Main(alive, [this] {
        _inRequesting = false;
        AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::LOADED, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, true);
    });
    r.failedToLoad = MainText(alive, [this](std::string message) {
        _inRequesting = false;
        AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::FAILED, message, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
    });
    r.opening = Main(alive, [this] {
        AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::IMPRESSION, _id);
    });
    r.started = Main(alive, [] {});
    // A reward only counts for the video on screen.
    r.rewarded = Main(alive, [this] {
        if (_isShown) _whatched = true;
    });
    r.closed = Main(alive, [this] { Closed(); });
    r.leavingApplication = Main(
        alive, [this] { AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::CLICKED, _id); });
    rewardVideo().AddListener(std::move(r), _life);
}

AdMobReward::~AdMobReward() = default;

bool AdMobReward::IsLoaded() const {
    return rewardVideo().IsLoaded();
}

void AdMobReward::Request(const std::string& id, AdLoadCallback loadedCallback) {
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, rewardVideo().IsLoaded(),
                      _inRequesting, kAdMob, AD_TYPE::REWARDED))
        return;
    // A video still on screen keeps its shown flag: its close is the outcome its caller waits
    // for, whatever loads meanwhile.
    _id = id;
    // Set before Load, so a result reported during that call is not overwritten by a late true.
    _inRequesting = true;
    AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::REQUEST, _id);
    rewardVideo().Load(standins::AdMobSimRequest{}, id);
}

void AdMobReward::Show(AdCallback shownCallback, AdCallback closedCallback,
                       AdCallback watchedCallback) {
    if (!rewardVideo().IsLoaded() || _isShown) return;
    OnShown = std::move(shownCallback);
    OnClosed = std::move(closedCallback);
    OnWatched = std::move(watchedCallback);
    _isShown = true;
    _whatched = false;  // a reward of an earlier video does not carry over
    AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::SHOW, _id);
    rewardVideo().Show();
    AdCallback cb = OnShown;
    Fire(cb);
}

void AdMobReward::Closed() {
    // One close per shown video, so the caller hears exactly one of watched and closed.
    if (!_isShown) return;
    _isShown = false;
    // Copied and cleared before any callback, because the callback may show the next video.
    // Traced: Show sets shown true and watched false, a reward sets watched true, and the close
    // fires OnWatched. A second close then finds shown false and stops.
    const bool watched = _whatched;
    _whatched = false;
    if (watched) {
        AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::COMPLETED, _id);
        AdCallback cb = OnWatched;
        Fire(cb);
    } else {
        AdsLogger::LogEvent(kAdMob, AD_TYPE::REWARDED, AD_EVENT::CLOSED, _id);
        AdCallback cb = OnClosed;
        Fire(cb);
    }
}

void AdMobReward::Unsubscribe() {
    OnLoaded = nullptr;
    OnShown = nullptr;
    OnClosed = nullptr;
    OnWatched = nullptr;
}

// Controller.

void AdMobController::InitEnabled(const std::string& appId) {
    engine::Log::Info("ADMOB: INITED");
    // Must precede the rewarded adapter, whose constructor already reaches for the SDK's shared
    // video.
    standins::AdMobSim::Start(appId);
    // Created here and not in OnAdsEnabled, so the rewarded adapter stays in place when the
    // ads-disabled mode changes.
    _reward.Own(std::make_shared<AdMobReward>());
    if (Ads::AdsDisabled())
        OnAdsDisabled();
    else
        OnAdsEnabled();
}

// Installs fresh adapters with nothing loaded, so a new request has to follow. An interstitial
// still on screen survives the swap through the list of showing ads.
void AdMobController::OnAdsEnabled() {
    _banner.Own(std::make_shared<AdMobBanner>());
    _interstitial.Own(std::make_shared<AdMobInterstitial>());
}

}  // namespace AdsSystem
