#include "tools/adchaos/ChaosRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdStrategies.h"
#include "ads/Ads.h"
#include "ads/AdsLogger.h"
#include "ads/AdsSdk.h"
#include "ads/GlobalAds.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "session/ApplicationStates.h"
#include "standins/AdStandinHub.h"

namespace adchaos {
namespace {

using AdsSystem::AD_TYPE;
using AdsSystem::AdsRequestType;
using GlobalAdsService::GlobalAds;
using standins::AdNetwork;
using standins::AdNetworkSettings;
using standins::AdStandinHub;

constexpr double kFrame = 1.0 / 30;  // a coarse frame: reports still land between actions
constexpr double kActing = 14;       // seconds of requests, shows and the rest
constexpr double kQuiet = 2;         // seconds with nothing on screen that end the settling
constexpr double kSettleLimit = 60;  // seconds the settling may take at most
constexpr double kReaction = 0.3;    // seconds a player takes to press a control

enum class ShowKind { Reward, Inter, RewardOrInter };

// Gives the name of the GlobalAds call for a violation's text. The last kind leaves the switch by
// break, so there is a return on every path without a default that would hide a missing enumerator
// from compiler warnings.
const char* ShowName(ShowKind kind) {
    switch (kind) {
        case ShowKind::Reward:
            return "ShowRewardAd";
        case ShowKind::Inter:
            return "ShowInterstitialAd";
        case ShowKind::RewardOrInter:
            break;
    }
    return "ShowRewardOrInterAd";
}

const char* NetName(AdNetwork n) {
    return n == AdNetwork::AdMob ? "AdMob" : "Facebook";
}

const char* EndName(AdStandinHub::AdRecord::End end) {
    switch (end) {
        case AdStandinHub::AdRecord::End::Waiting:
            return "never shown";
        case AdStandinHub::AdRecord::End::OnScreen:
            return "still on screen";
        case AdStandinHub::AdRecord::End::Closed:
            return "closed";
        case AdStandinHub::AdRecord::End::Skipped:
            return "skipped";
        case AdStandinHub::AdRecord::End::BrokeOff:
            break;
    }
    return "broke off";
}

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", t);
    return buf;
}

// What one Show call led to. The outcomes are counters, not flags, so that a callback running
// twice shows up in Check. An adId of 0 means that the call itself put no ad up.
struct ShowRecord {
    ShowKind kind;
    double at;
    bool taken = false;  // the shown callback fired: the ad layer put an ad up
    int closed = 0, watched = 0;
    uint64_t adId = 0;  // the stand-in's ad the call put up
};

// One load request and its answers. The three vectors grow together: index a in each of them
// describes the same answer, and a request answered twice keeps both.
struct RequestRecord {
    AD_TYPE type;
    double at;
    // An index into Ledger::events, so the events from here on are those logged since the request
    // was made.
    size_t logMark;  // the ad events before the request
    bool listens;    // a callback was given
    // The ads-disabled mode began while it waited: a banner or interstitial load is then
    // abandoned, its callback forgotten.
    bool abandoned = false;
    std::vector<bool> answers;
    // The number of events logged when the answer came. With logMark 10 and a mark of 14, events
    // 10 to 13 lie between request and answer.
    std::vector<size_t> answerMarks;
    std::vector<bool> adsOnAtAnswer;
};

struct AdEvent {
    double at;
    std::string source, type, event;
};

// What every callback the schedule hands out writes to; it outlives the engine.
struct Ledger {
    std::vector<ShowRecord> shows;
    std::vector<RequestRecord> requests;
    std::vector<AdEvent> events;
    // Mirrors the mode last given to GlobalAds::SetAdsEnable. Request callbacks copy it, because a
    // "no" is judged by the mode at the time of the answer.
    bool adsOn = true;
    bool gone = false;  // the run is over
    int late = 0;       // callbacks after that
    void Late() {
        if (gone) ++late;
    }
};

std::string TypeName(AD_TYPE type) {
    return AdsSystem::ToString(type);
}

// One run from start to stop. Play moves the result out and ends the engine, so an object serves
// for one run; RunSchedule makes a new one each time.
class Schedule {
public:
    // The multiplier is odd, so different seeds stay different modulo 2^64 while neighbours land
    // far apart. Seed 0 starts the generator from the added constant alone.
    Schedule(uint64_t seed, Fault fault)
        : _rng(seed * 0x9E3779B97F4A7C15ull + 0x5DEECE66Dull), _fault(fault), _seed(seed) {}

    // The order matters: Check judges outcomes after Settle has given the ads time to end, and
    // AdaptersGo comes after Check because it destroys adapter objects and starts loads that
    // belong to no recorded request.
    std::vector<Violation> Play() {
        Start();
        const double actUntil = Now() + kActing;
        while (Now() < actUntil) {
            Frame();
            // A chance of about 0.095 a frame, or one action every 0.35 s on average. The 14 s of
            // acting hold some 420 frames and so about 40 draws of Act.
            if (Chance(kFrame / 0.35)) Act();
        }
        Settle();
        Check();
        AdaptersGo();
        Stop();
        return std::move(_out);
    }

private:
    double Now() const { return engine::Time::unscaledTimeAsDouble(); }
    // The random choices here go through _rng, so adding, dropping or reordering a draw changes
    // what a given seed plays. The standard leaves the distributions' algorithms open, so a seed
    // may also play differently with another standard library.
    double Uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(_rng);
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    // Repeating a value in the list gives it more weight: 0.0, 0.0, 0.5, 1.0 yields 0.0 half the
    // time. The list must not be empty, as size() - 1 would wrap around.
    template <class T>
    T Pick(std::initializer_list<T> choices) {
        const size_t i = std::uniform_int_distribution<size_t>(0, choices.size() - 1)(_rng);
        return *(choices.begin() + static_cast<std::ptrdiff_t>(i));
    }
    AdStandinHub& Hub() { return AdStandinHub::Get(); }

    // Keeps one entry for each rule, with the detail of the first breach; later ones just raise
    // the count. Three breaches of one rule give one violation with count 3.
    void Broke(Rule rule, const std::string& detail) {
        for (Violation& v : _out)
            if (v.rule == rule) {
                ++v.count;
                return;
            }
        _out.push_back({rule, detail, 1});
    }

    // Draws one network's behaviour. Act calls it again in the middle of a run, so a network's
    // fill rate and delays can change while loads are under way.
    AdNetworkSettings DrawNetwork() {
        AdNetworkSettings s;
        s.fillRate = Pick({0.0, 0.3, 0.7, 1.0, 1.0});
        s.latency = Uniform(0, 1.5);
        s.jitter = Uniform(0, 1);
        s.failWhileShowing = Chance(0.15);
        s.rewardRefusedRate = Pick({0.0, 0.0, 0.5, 1.0});
        s.videoSeconds = Uniform(0.5, 3);
        s.closeDelay = Uniform(0, 1.5);
        s.bannerRefresh = Chance(0.4) ? Uniform(0.5, 3) : 0;
        return s;
    }

    void Start() {
        engine::Prefs::Close();  // a fresh memory store: every schedule is a first start
        engine::EngineConfig ec;
        // Time moves with the engine's steps and not with the wall clock, so the 14 s of acting
        // and the settling needn't be waited out.
        ec.virtualClock = true;
        ec.frameTime = kFrame;
        ec.seed = _seed;
        _engine = std::make_unique<engine::Engine>(ec);
        // Networks, request order and wrapper are all set before GlobalAds::Init, so that its
        // first loads already meet them.
        Hub().SetSettings(AdNetwork::AdMob, DrawNetwork());
        Hub().SetSettings(AdNetwork::Facebook, DrawNetwork());
        // Each two-network order has 2 chances in 6 and each single network 1 in 6, which favours
        // the runs that CheckFallback can judge.
        _type = Pick({AdsRequestType::FACEBOOK_ADMOB, AdsRequestType::FACEBOOK_ADMOB,
                      AdsRequestType::ADMOB_FACEBOOK, AdsRequestType::ADMOB_FACEBOOK,
                      AdsRequestType::ADMOB, AdsRequestType::FACEBOOK});
        AdsSystem::Ads::SetRequestType(_type);
        // The fault asked for by the caller enters the run here, through the wrapper built for it.
        AdsSystem::Ads::SetControllerWrapper(WrapperFor(_fault));

        // The recorder holds its own reference to the ledger and no pointer to this Schedule, so
        // it can't write through a dead object.
        auto ledger = _ledger;
        auto record = [ledger](const std::string& source, const std::string& type,
                               const std::string& event) {
            ledger->events.push_back({engine::Time::unscaledTimeAsDouble(), source, type, event});
        };
        // Three log signals with different argument lists feed one recorder. Placement and error
        // text are dropped, as the checks compare just source, type and event.
        _logSubs[0] = AdsSystem::AdsLogger::OnLogEvent().Subscribe(record);
        _logSubs[1] = AdsSystem::AdsLogger::OnLogEventWithPlacement().Subscribe(
            [record](const std::string& s, const std::string& t, const std::string& e,
                     const std::string&) { record(s, t, e); });
        _logSubs[2] = AdsSystem::AdsLogger::OnLogEventWithErrorAndPlacement().Subscribe(
            [record](const std::string& s, const std::string& t, const std::string& e,
                     const std::string&, const std::string&) { record(s, t, e); });

        GlobalAds::Init(
            GlobalAdsService::AdStrategies::Make(Chance(0.75) ? "default" : "splash_inter"));
    }

    void Stop() {
        CrossPromoSystem::CrossPromo::Shutdown();
        // The log subscriptions go before the engine, so the recorder, which asks the engine's
        // clock for the time, hears nothing of the teardown.
        for (engine::Subscription& sub : _logSubs) sub.Reset();
        _engine.reset();
        engine::Prefs::Close();
        _ledger->gone = true;
        // Nothing the run handed out may still call back; a late one would show up here.
        if (_ledger->late > 0)
            Broke(Rule::CallerGone,
                  std::to_string(_ledger->late) + " callbacks ran after the run had ended");
    }

    // One frame: the player on the ad screen, then the engine, then what is on screen.
    void Frame() {
        // The player reacts to the screen the previous step left, and the banners are counted
        // after the new step. Two banners staying up for a second therefore add about 30 to the
        // count.
        Player();
        _engine->Step();
        const size_t banners = Hub().Banners().size();
        if (banners > 1)
            Broke(Rule::OneOnScreen,
                  std::to_string(banners) + " banners on screen at " + Seconds(Now()));
    }

    // What the player does with the full-screen ad in front of them: watch it out, close or
    // skip it at some moment, lose it to a broken connection, or leave it up a while.
    void Player() {
        const AdStandinHub::ScreenState& screen = Hub().Screen();
        if (!screen.showing) return;
        const uint64_t id = Hub().ShowingAdId();
        const double now = Now();
        // A new ad id means a new ad on screen: a plan is drawn for it once and kept until another
        // id appears.
        if (id != _planFor) {
            _planFor = id;
            _planStart = now;
            // Shares of the plans: 35% watch it out, 30% close, 15% break off, 20% linger. For
            // example, r = 0.7 gives BreakAt.
            const double r = Uniform(0, 1);
            _plan = r < 0.35   ? Plan::WatchOut
                    : r < 0.65 ? Plan::CloseAt
                    : r < 0.8  ? Plan::BreakAt
                               : Plan::Linger;
            // For CloseAt and BreakAt this counts from the moment the ad was first seen, for
            // Linger from when it could be closed. WatchOut draws a value too but waits kReaction
            // instead.
            _planAt = _plan == Plan::Linger ? Uniform(1, 4) : Uniform(0, 3);
            _readySince = -1;
        }
        if (Chance(0.01)) Hub().PressAd();
        const double into = now - _planStart;
        switch (_plan) {
            case Plan::BreakAt:
                // Until its moment comes, a BreakAt ad is handled like WatchOut below, so a short
                // one may be closed before it can break off.
                if (into >= _planAt) {
                    Hub().BreakOff();
                    return;
                }
                [[fallthrough]];
            case Plan::WatchOut:
            case Plan::Linger: {
                // An interstitial counts as done from the start; a rewarded video has to have
                // finished.
                const bool done = !screen.rewarded || screen.finished;
                // The wait runs only while the ad is done and its close control is up. If either
                // stops being true, it starts again from nothing.
                if (!done || !screen.closeShown) {
                    _readySince = -1;
                    return;
                }
                if (_readySince < 0) _readySince = now;
                const double wait = _plan == Plan::Linger ? _planAt : kReaction;
                // With WatchOut and an ad ready at 5.0 s, the press comes at about 5.3 s. With
                // Linger it comes 1 to 4 s after the ad was ready.
                if (now - _readySince >= wait) Hub().PressClose();
                return;
            }
            case Plan::CloseAt:
                // Doesn't ask whether a video has finished, so this is the way one gets skipped.
                // Without a close control it tries again the next frame.
                if (into >= _planAt && screen.closeShown) Hub().PressClose();
                return;
        }
    }

    // One thing the game or the player does.
    void Act() {
        // The bounds below add up, so each action's share is the gap to the bound before it: r =
        // 45 is past 40 and under 48, an interstitial show with 8%. From 90 up nothing happens.
        const double r = Uniform(0, 100);
        if (r < 12)
            Request(AD_TYPE::REWARDED);
        else if (r < 22)
            Request(AD_TYPE::INTER);
        else if (r < 28)
            Request(AD_TYPE::BANNER);
        else if (r < 40)
            Show(ShowKind::Reward);
        else if (r < 48)
            Show(ShowKind::Inter);
        else if (r < 58)
            Show(ShowKind::RewardOrInter);
        else if (r < 65)
            GlobalAds::ShowBannerAd(nullptr, nullptr);
        else if (r < 71)
            HideBanner();
        else if (r < 80)
            PauseOrResume();
        else if (r < 84)
            SwitchAds();
        else if (r < 89)
            Hub().SetSettings(Chance(0.5) ? AdNetwork::AdMob : AdNetwork::Facebook, DrawNetwork());
        else if (r < 90)
            GlobalAds::Init(
                GlobalAdsService::AdStrategies::Make(Chance(0.5) ? "default" : "splash_inter"));
    }

    void Request(AD_TYPE type) {
        auto ledger = _ledger;
        // The callback keeps an index and not a reference, because later requests make the vector
        // grow and may move its elements.
        const size_t i = ledger->requests.size();
        // About 15% of requests pass an empty callback, as a caller does that doesn't care about
        // the answer.
        const bool listens = Chance(0.85);
        // Stored before the call below, since an answer may come from inside it and needs its
        // record; the mark also takes in events logged during the call.
        ledger->requests.push_back({type, Now(), ledger->events.size(), listens, {}, {}, {}});
        AdsSystem::AdLoadCallback cb;
        if (listens)
            cb = [ledger, i](bool ok) {
                ledger->Late();
                RequestRecord& r = ledger->requests[i];
                r.answers.push_back(ok);
                r.answerMarks.push_back(ledger->events.size());
                r.adsOnAtAnswer.push_back(ledger->adsOn);
            };
        switch (type) {
            case AD_TYPE::REWARDED:
                GlobalAds::RequestRewardAd(cb);
                break;
            case AD_TYPE::INTER:
                GlobalAds::RequestInterstitialAd(cb);
                break;
            default:
                GlobalAds::RequestBannerAd(AdsSystem::BannerSize::SMART_BANNER,
                                           AdsSystem::BannerPosition::BOTTOM, cb);
                break;
        }
    }

    void Show(ShowKind kind) {
        // The game asks only what its loaded queries offer, and not over an ad on screen;
        // now and then a timer asks anyway.
        const bool loaded = kind == ShowKind::Inter    ? GlobalAds::IsInterstitialAdLoaded()
                            : kind == ShowKind::Reward ? GlobalAds::IsRewardAdLoaded()
                                                       : GlobalAds::IsRewardAdLoaded() ||
                                                             GlobalAds::IsInterstitialAdLoaded();
        // Waiting ads count as well as the one showing, so the usual request isn't made on top of
        // an ad still to come.
        const bool screenFree = !Hub().Screen().showing && Hub().Waiting() == 0;
        if ((!loaded || !screenFree) && !Chance(0.1)) return;
        auto ledger = _ledger;
        const size_t i = ledger->shows.size();
        // The record must be in place before the call, as shown may run inside it and writes to
        // shows[i].
        ledger->shows.push_back({kind, Now()});
        auto shown = [ledger, i] {
            ledger->Late();
            ledger->shows[i].taken = true;
        };
        auto closed = [ledger, i] {
            ledger->Late();
            ++ledger->shows[i].closed;
        };
        auto watched = [ledger, i] {
            ledger->Late();
            ++ledger->shows[i].watched;
        };
        const uint64_t before = Hub().LastAdId();
        switch (kind) {
            case ShowKind::Reward:
                GlobalAds::ShowRewardAd(shown, watched, closed);
                break;
            case ShowKind::Inter:
                GlobalAds::ShowInterstitialAd(shown, closed);
                break;
            case ShowKind::RewardOrInter:
                GlobalAds::ShowRewardOrInterAd(shown, watched, closed);
                break;
        }
        if (Hub().LastAdId() != before) ledger->shows[i].adId = Hub().LastAdId();
    }

    void HideBanner() {
        GlobalAds::HideBannerAd();
        // Looks right after the call, with no engine step between, so the banner has to be gone at
        // once and not a frame later.
        const size_t left = Hub().Banners().size();
        if (left > 0)
            Broke(Rule::BannerHidden, std::to_string(left) + " banner(s) stayed on screen after " +
                                          "HideBannerAd at " + Seconds(Now()));
    }

    void PauseOrResume() {
        // The two reports come in either order, as a phone sends them.
        const bool first = Chance(0.5);
        // Flips between the two states; Settle relies on that to bring a paused application back
        // with one more call.
        if (!_paused) {
            if (first) _engine->SetApplicationFocused(false);
            _engine->SetApplicationPaused(true);
            if (!first) _engine->SetApplicationFocused(false);
        } else {
            if (first) _engine->SetApplicationPaused(false);
            _engine->SetApplicationFocused(true);
            if (!first) _engine->SetApplicationPaused(false);
        }
        _paused = !_paused;
    }

    void SwitchAds() {
        // The ledger changes before the ad layer is told, so an answer given inside SetAdsEnable
        // is recorded under the new mode.
        _ledger->adsOn = !_ledger->adsOn;
        // Marks requests of any type, but CheckFallback excuses just banners and interstitials.
        // The mark stays when ads are switched on again.
        if (!_ledger->adsOn)
            for (RequestRecord& r : _ledger->requests)
                if (r.answers.empty()) r.abandoned = true;
        GlobalAds::SetAdsEnable(_ledger->adsOn);
    }

    // The player comes back to the game and every ad on screen or waiting runs its course.
    void Settle() {
        // Comes first because Check later expects an application that is neither paused nor out of
        // focus.
        if (_paused) PauseOrResume();
        const double limit = Now() + kSettleLimit;
        double quietSince = Now();
        while (Now() < limit) {
            Frame();
            // Any ad showing or waiting restarts the quiet time. If one closes at 20.0 s and
            // another shows from 21.5 to 24.0 s, settling ends at about 26.0 s.
            if (Hub().Screen().showing || Hub().Waiting() > 0) quietSince = Now();
            if (Now() - quietSince >= kQuiet) return;
        }
        // Reached when the limit ran out without 2 quiet seconds; the run still goes on to Check.
        Broke(Rule::OneOutcome,
              "an ad was still on screen " + Seconds(kSettleLimit) + " after the schedule ended");
    }

    // Builds a text such as "ShowRewardAd at 3.40 s (AdMob video, closed, played out, reward
    // granted)". With no ad id or no record, the part in brackets is left out.
    std::string Describe(const ShowRecord& s) {
        std::string text = std::string(ShowName(s.kind)) + " at " + Seconds(s.at);
        if (const AdStandinHub::AdRecord* ad = s.adId ? Hub().Record(s.adId) : nullptr)
            text += std::string(" (") + NetName(ad->network) + " " +
                    (ad->rewarded ? "video" : "interstitial") + ", " + EndName(ad->end) +
                    (ad->rewarded && ad->finished ? (ad->granted ? ", played out, reward granted"
                                                                 : ", played out, reward refused")
                                                  : "") +
                    ")";
        return text;
    }

    void Check() {
        for (const ShowRecord& s : _ledger->shows) {
            // A show that was taken needs a sum of exactly 1, so watched and closed together are
            // as wrong as neither. One that was ignored needs 0.
            const int outcomes = s.closed + s.watched;
            if (s.taken && outcomes != 1)
                Broke(Rule::OneOutcome, Describe(s) + " heard " + std::to_string(s.watched) +
                                            " watched and " + std::to_string(s.closed) + " closed");
            if (!s.taken && outcomes != 0)
                Broke(Rule::OneOutcome, Describe(s) + " was ignored, yet heard " +
                                            std::to_string(outcomes) + " outcome(s)");
            if (s.watched > 0) {
                // A reward is fine for an interstitial's record, while a video must have both
                // finished and been granted. A missing record counts as a breach.
                const AdStandinHub::AdRecord* ad = s.adId ? Hub().Record(s.adId) : nullptr;
                // An interstitial standing in for the video pays when it closes.
                if (!ad)
                    Broke(Rule::Reward, Describe(s) + " paid a reward with no ad on screen");
                else if (ad->rewarded && !(ad->finished && ad->granted))
                    Broke(Rule::Reward, Describe(s) + " paid a reward");
            }
        }
        CheckFallback();
        auto* states = SessionSystem::ApplicationStates::Instance();
        // Looks at the engine's own flags first and then at the session's pause and ad state,
        // since either could be left behind by an ad.
        if (_engine->applicationPaused() || !_engine->applicationFocused())
            Broke(Rule::Unpaused, "the application is still paused after every ad ended");
        if (states && states->IsGamePaused())
            Broke(Rule::Unpaused, "the game is still paused after every ad ended");
        if (states && states->IsShowingAd())
            Broke(Rule::Unpaused,
                  "the game still counts a full-screen ad over it after every "
                  "ad ended");
    }

    // With two networks, a caller told "no ad" must have had the second one asked, and a load of
    // the first that failed while a caller waited must have moved on to the second.
    void CheckFallback() {
        if (_type != AdsRequestType::FACEBOOK_ADMOB && _type != AdsRequestType::ADMOB_FACEBOOK)
            return;
        const bool fbFirst = _type == AdsRequestType::FACEBOOK_ADMOB;
        // These are the source names the networks carry in the log events, in the order the
        // request type asks them.
        const std::string first = fbFirst ? "FB" : "ADMOB", second = fbFirst ? "ADMOB" : "FB";
        const std::vector<AdEvent>& events = _ledger->events;
        // Searches events from "from" up to but not including "to". Any of the four events is
        // taken as proof that the network had its turn, a load that failed or was disabled
        // included.
        auto asked = [&](const std::string& source, const std::string& type, size_t from,
                         size_t to) {
            for (size_t e = from; e < std::min(to, events.size()); ++e)
                if (events[e].source == source && events[e].type == type &&
                    (events[e].event == "REQUEST" || events[e].event == "FAILED" ||
                     events[e].event == "DISABLE" || events[e].event == "LOADED"))
                    return true;
            return false;
        };
        // Searches to the end of the log, because it serves requests that got no answer and so
        // have no closing mark.
        auto failed = [&](const std::string& source, const std::string& type, size_t from) {
            for (size_t e = from; e < events.size(); ++e)
                if (events[e].source == source && events[e].type == type &&
                    events[e].event == "FAILED")
                    return true;
            return false;
        };
        for (const RequestRecord& r : _ledger->requests) {
            const std::string type = TypeName(r.type);
            // In the ads-disabled mode banners and interstitials answer no without a word.
            const bool silentNo = r.type != AD_TYPE::REWARDED;
            for (size_t a = 0; a < r.answers.size(); ++a) {
                // Skips a yes, and a no to a banner or interstitial given while ads were off. A
                // rewarded request is judged in both modes.
                if (r.answers[a] || (silentNo && !r.adsOnAtAnswer[a])) continue;
                // The second network must show up between request and answer; being asked after
                // the caller heard no doesn't count.
                if (!asked(second, type, r.logMark, r.answerMarks[a]))
                    Broke(Rule::Fallback, "a " + type + " request at " + Seconds(r.at) +
                                              " was told no ad, and " + second +
                                              " was never asked");
            }
            // The case without an answer: a listening caller, not excused by the ads-disabled
            // mode, whose first network failed while the second left no event up to the end of the
            // log.
            if (r.listens && r.answers.empty() && !(silentNo && r.abandoned) &&
                failed(first, type, r.logMark) && !asked(second, type, r.logMark, events.size()))
                Broke(Rule::Fallback, "a " + type + " request at " + Seconds(r.at) +
                                          " never heard back: " + first + " failed and " + second +
                                          " was never asked");
        }
    }

    // The Facebook adapters' objects go, as at the end of a run, while a load is under way: no
    // report may reach them afterwards.
    void AdaptersGo() {
        // Empty callbacks and no RequestRecord, so these loads leave the checks on requests alone
        // and serve to have reports on their way.
        GlobalAds::RequestRewardAd(nullptr);
        GlobalAds::RequestInterstitialAd(nullptr);
        for (const char* name :
             {"(singleton) AdsSystem.FacebookRewarded",
              "(singleton) AdsSystem.FacebookInterstitial", "(singleton) AdsSystem.FacebookBanner"})
            if (engine::GameObject* go = engine::World::Get().Find(name)) engine::Destroy(go);
        // One step lets the destruction take effect, and the mark is set after it, so events from
        // that frame aren't held against the adapters.
        _engine->Step();
        const size_t mark = _ledger->events.size();
        // 90 frames are 3 s, more than the largest latency and jitter DrawNetwork can draw put
        // together, 1.5 and 1.
        for (int i = 0; i < 90; ++i) _engine->Step();
        for (size_t e = mark; e < _ledger->events.size(); ++e)
            if (_ledger->events[e].source == "FB") {
                // Reports the first such event and stops, so several of them add just 1 to the
                // count.
                Broke(Rule::CallerGone,
                      "FB: " + _ledger->events[e].type + " : " + _ledger->events[e].event + " at " +
                          Seconds(_ledger->events[e].at) + " reached an adapter that was gone");
                break;
            }
    }

    enum class Plan { WatchOut, CloseAt, BreakAt, Linger };

    std::mt19937_64 _rng;
    Fault _fault;
    uint64_t _seed;
    std::unique_ptr<engine::Engine> _engine;
    // Shared with the callbacks given to the ad layer, so one that outlives this object still has
    // a valid place to write.
    std::shared_ptr<Ledger> _ledger = std::make_shared<Ledger>();
    std::vector<Violation> _out;
    AdsRequestType _type = AdsRequestType::FACEBOOK_ADMOB;
    engine::Subscription _logSubs[3];
    bool _paused = false;
    // The ad id the plan below was drawn for; 0 until the first ad is seen.
    uint64_t _planFor = 0;
    Plan _plan = Plan::WatchOut;
    // Times in engine seconds, except _planAt, which is a length of time. A negative _readySince
    // means the ad can't be closed as planned yet.
    double _planStart = 0, _planAt = 0, _readySince = -1;
};

struct RuleName {
    Rule rule;
    const char* id;
    const char* text;
};
// Ids and texts by rule. A new Rule needs a row here, or NameOf would answer with the first one.
constexpr RuleName kRules[] = {
    {Rule::OneOutcome, "one-outcome", "every Show ends in exactly one of watched or closed"},
    {Rule::Reward, "reward", "a reward only for a video seen to its end or confirmed"},
    {Rule::OneOnScreen, "one-on-screen", "never two full-screen ads or two banners on screen"},
    {Rule::BannerHidden, "banner-hidden", "a hidden banner leaves the screen"},
    {Rule::Fallback, "fallback", "a failed first network always asks the second"},
    {Rule::CallerGone, "caller-gone", "no callback after its caller is gone"},
    {Rule::Unpaused, "unpaused", "the game is never left paused"},
};

const RuleName& NameOf(Rule rule) {
    for (const RuleName& r : kRules)
        if (r.rule == rule) return r;
    return kRules[0];
}

}  // namespace

// Points to a string literal from the table, so the caller needn't free it and may keep it.
const char* RuleId(Rule rule) {
    return NameOf(rule).id;
}

const char* RuleText(Rule rule) {
    return NameOf(rule).text;
}

Environment::Environment() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string that ends in them. On
    // failure _folder is left as it was, and the destructor removes nothing if it is empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "adchaos-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) _folder = made;
    engine::Log::SetConsole(false);
    engine::PlatformConfig pc;
    // A phone's branches, with the ids of the shipped account configuration.
    pc.kind = engine::PlatformKind::IOS;
    pc.dataDir = _folder;
    pc.startPrograms = false;
    engine::Platform::Configure(pc);
    // The maker's SDK is not under test: a quiet one that trusts the client lets requests go out
    // as on a phone, in the request order the schedule draws.
    GlobalAdsService::AdsSdk::Connect(std::make_shared<GlobalAdsService::QuietSdk>(true, true));
}

Environment::~Environment() {
    // Preferences are closed before the folder is removed, so no store is still open in it. The
    // error_code overload reports a failed removal without throwing from a destructor.
    engine::Prefs::Close();
    std::error_code ec;
    if (!_folder.empty()) std::filesystem::remove_all(_folder, ec);
}

// A fresh Schedule for each call, so no ledger, plan or generator state carries over from one seed
// to the next.
std::vector<Violation> RunSchedule(uint64_t seed, Fault fault) {
    return Schedule(seed, fault).Play();
}

}  // namespace adchaos
