/*
 * Chooses which ad network serves a banner, an interstitial or a rewarded video. SetRequest turns
 * the request type into an ordered list of controllers and hands it to the three requesters. Their
 * sequence-based Request methods share RequestAlong, which picks an adapter and records it in the
 * requester's current fields; Show later acts on that recorded adapter. The order of calls is
 * therefore SetSequences, Request, Show, and without a sequence the last two return without
 * calling back.
 */
#include "ads/DefauldRequesters.h"

#include <random>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace AdsSystem {
namespace {

// A controller without ids gives an empty id, and the request still goes out with it. Types other
// than banner and rewarded take the interstitial id.
std::string IdOf(const IAdController& c, AD_TYPE type) {
    const AdIds* ids = c.Ids();
    if (!ids) return {};
    switch (type) {
        case AD_TYPE::BANNER:
            return ids->CurrentBannerID();
        case AD_TYPE::REWARDED:
            return ids->CurrentRewardID();
        default:
            return ids->CurrentInterstitialID();
    }
}

// One pass along the sequence: every network already loaded or loading is asked (and the last
// of them ends up current); otherwise the first, and on its false the second, whose answer goes
// straight to the caller.
template <class I, class Slot, class Ask>
void RequestAlong(const ControllerList& sequence, bool hasSequence, AD_TYPE type,
                  std::shared_ptr<IAdController>& current, AdapterSlot<I>& currentSlot,
                  const std::shared_ptr<int>& life, Slot slotOf, Ask ask,
                  AdLoadCallback loadedCallback) {
    if (!hasSequence) return;
    bool any = false;
    for (const auto& c : sequence) {
        I* adapter = c ? slotOf(*c).get() : nullptr;
        if (!adapter || !(adapter->IsLoaded() || adapter->InRequesting())) continue;
        // With {admob, facebook} both loading, both are asked and a later Show uses facebook. Each
        // gets its own copy of the callback, so the caller may hear more than one answer.
        current = c;
        currentSlot = slotOf(*c);
        ask(*adapter, IdOf(*c, type), loadedCallback);
        any = true;
    }
    if (any) return;
    // The current fields are set before the ask, so an answer that comes back during the call
    // already finds them in place.
    auto askOne = [&](const std::shared_ptr<IAdController>& c, AdLoadCallback cb) {
        current = c;
        currentSlot = slotOf(*c);
        if (I* adapter = currentSlot.get()) ask(*adapter, IdOf(*c, type), std::move(cb));
    };
    if (sequence.size() == 1) {
        askOne(sequence[0], std::move(loadedCallback));
    } else if (sequence.size() == 2) {
        // Held weakly, because a shared pointer here would itself keep the token alive and the
        // expired check could not work.
        std::weak_ptr<int> alive = life;
        std::shared_ptr<IAdController> second = sequence[1];
        // The requester's fields outlive the callback only while the requester does.
        auto* currentPtr = &current;
        auto* slotPtr = &currentSlot;
        // If the first answers false and the second true, the caller hears only the true; if both
        // answer false, it hears only the second false.
        askOne(sequence[0], [alive, second, currentPtr, slotPtr, slotOf, ask, type,
                             loadedCallback](bool result) {
            // Success needs no life check, because it touches none of the requester's fields.
            if (result) {
                Fire(loadedCallback, true);
                return;
            }
            if (alive.expired()) return;
            *currentPtr = second;
            *slotPtr = slotOf(*second);
            if (I* adapter = slotPtr->get()) ask(*adapter, IdOf(*second, type), loadedCallback);
        });
    }
}

}  // namespace

// Banner.

void DefauldBannerRequester::SetSequences(const ControllerList& adControllers) {
    // The current adapter is left as it is, so Show keeps using it until a Request picks from the
    // new list.
    _adControllers = adControllers;
    _hasSequence = true;
}

void DefauldBannerRequester::Request(BannerSize size, BannerPosition position,
                                     AdLoadCallback loadedCallback) {
    RequestAlong<IAdBunner>(
        _adControllers, _hasSequence, AD_TYPE::BANNER, _currentController, _currentBanner, _life,
        [](const IAdController& c) { return c.BannerSlot(); },
        [size, position](IAdBunner& b, const std::string& id, AdLoadCallback cb) {
            b.Request(id, size, position, std::move(cb));
        },
        std::move(loadedCallback));
}

// Acts on whatever the last Request made current; with no current banner nothing happens and
// neither callback runs.
void DefauldBannerRequester::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    if (!_hasSequence) return;
    if (IAdBunner* b = _currentBanner.get())
        b->Show(std::move(shownCalback), std::move(hidedCalback));
}

void DefauldBannerRequester::Hide() {
    if (!_hasSequence) return;
    if (IAdBunner* b = _currentBanner.get()) b->Dispose();
}

// If source is the current network, the banners of the whole list are disposed and a new one is
// requested. For another source a request goes out only when no banner in the list is loaded or
// loading, so one already in use is not disturbed.
void DefauldBannerRequester::UpdateBanner(AD_SOURCE source) {
    if (source == AD_SOURCE::NONE || !_hasSequence) return;
    std::weak_ptr<int> alive = _life;
    // Show runs on either answer; the weak token guards the captured this, which may be gone by
    // then.
    AdLoadCallback showIt = [this, alive](bool) {
        if (!alive.expired()) Show(nullptr, nullptr);
    };
    if (_currentController && source == _currentController->Source()) {
        for (const auto& c : _adControllers)
            if (IAdBunner* b = c ? c->Banner() : nullptr) b->Dispose();
        Request(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, showIt);
        return;
    }
    for (const auto& c : _adControllers)
        if (IAdBunner* b = c ? c->Banner() : nullptr)
            if (b->IsLoaded() || b->InRequesting()) return;
    Request(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, showIt);
}

// Interstitial.

void DefauldInterstitialRequester::SetSequences(const ControllerList& adControllers) {
    _adControllers = adControllers;
    _hasSequence = true;
}

void DefauldInterstitialRequester::Request(AdLoadCallback loadedCallback) {
    RequestAlong<IAdInterstitial>(
        _adControllers, _hasSequence, AD_TYPE::INTER, _currentController, _currentInterstitial,
        _life, [](const IAdController& c) { return c.InterstitialSlot(); },
        [](IAdInterstitial& i, const std::string& id, AdLoadCallback cb) {
            i.Request(id, std::move(cb));
        },
        std::move(loadedCallback));
}

void DefauldInterstitialRequester::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    if (!_hasSequence) return;
    if (IAdInterstitial* i = _currentInterstitial.get())
        i->Show(std::move(shownCalback), std::move(hidedCalback));
}

// Goes straight to the given controller, past the sequence, and leaves the current fields alone.
// An ad requested this way is shown with the Show overload that takes the controller.
void DefauldInterstitialRequester::Request(const std::string& id, IAdController* adController,
                                           AdLoadCallback loadedCallback) {
    if (!adController) return;
    if (IAdInterstitial* i = adController->Interstitial())
        i->Request(id, std::move(loadedCallback));
}

void DefauldInterstitialRequester::Show(IAdController* adController, AdCallback shownCalback,
                                        AdCallback hidedCalback) {
    if (!adController) return;
    if (IAdInterstitial* i = adController->Interstitial())
        i->Show(std::move(shownCalback), std::move(hidedCalback));
}

// Rewarded video.

void DefauldRewardRequester::SetSequences(const ControllerList& adControllers) {
    _adControllers = adControllers;
    _hasSequence = true;
}

void DefauldRewardRequester::Request(AdLoadCallback loadedCallback) {
    RequestAlong<IAdReward>(
        _adControllers, _hasSequence, AD_TYPE::REWARDED, _currentController, _currentReward, _life,
        [](const IAdController& c) { return c.RewardSlot(); },
        [](IAdReward& r, const std::string& id, AdLoadCallback cb) {
            r.Request(id, std::move(cb));
        },
        std::move(loadedCallback));
}

// Closed comes before watched here. The three parameters share one type, so swapped arguments
// would compile and reward a viewer who closed early.
void DefauldRewardRequester::Show(AdCallback shownCallback, AdCallback closedCallback,
                                  AdCallback watchedCallback) {
    if (!_hasSequence) return;
    if (IAdReward* r = _currentReward.get())
        r->Show(std::move(shownCallback), std::move(closedCallback), std::move(watchedCallback));
}

// Request type.

AD_SOURCE RequestTypeController::RandomProvider() {
    // Drawn once and stored, so later calls and runs keep the same network. A draw of 20 gives
    // ADMOB, 50 gives FB and 80 gives UNITY.
    if (!engine::Prefs::HasKey("MainAd")) {
        const float draw = engine::Random::Range(0.0f, 100.0f);
        const double d = static_cast<double>(draw);
        const AD_SOURCE drawn = d < 33.3   ? AD_SOURCE::ADMOB
                                : d < 66.6 ? AD_SOURCE::FB
                                           : AD_SOURCE::UNITY;
        engine::Prefs::SetString("MainAd", ToString(drawn));
    }
    // A fresh draw is read back by the same path as an old one; a text other than ADMOB or FB
    // counts as UNITY.
    const std::string stored = engine::Prefs::GetString("MainAd", "");
    if (stored == "ADMOB") return AD_SOURCE::ADMOB;
    if (stored == "FB") return AD_SOURCE::FB;
    return AD_SOURCE::UNITY;
}

void RequestTypeController::SetRequest(AdsRequestType requestType,
                                       IBannerRequester& _bannerRequester,
                                       IInterstitialRequester& _interstitialRequester,
                                       IRewardRequester& _rewardRequester,
                                       const std::shared_ptr<IAdController>& admob,
                                       const std::shared_ptr<IAdController>& facebook) {
    if (requestType == AdsRequestType::RANDOM) {
        const AD_SOURCE provider = RandomProvider();
        requestType = provider == AD_SOURCE::ADMOB ? AdsRequestType::ADMOB_FACEBOOK
                      : provider == AD_SOURCE::FB  ? AdsRequestType::FACEBOOK_ADMOB
                                                   : AdsRequestType::UNITY_FACEBOOK;
        engine::Log::Info("Ad random provider: " + ToString(provider));
    }
    ControllerList sequence;
    switch (requestType) {
        case AdsRequestType::ADMOB:
            sequence = {admob};
            break;
        case AdsRequestType::FACEBOOK:
            sequence = {facebook};
            break;
        case AdsRequestType::ADMOB_FACEBOOK:
            sequence = {admob, facebook};
            break;
        case AdsRequestType::FACEBOOK_ADMOB:
            sequence = {facebook, admob};
            break;
        default:
            return;  // no sequence: nothing is ever requested
    }
    // The three kinds get the same order, but each requester keeps its own current controller, so
    // a banner and an interstitial may come from different networks.
    _bannerRequester.SetSequences(sequence);
    _interstitialRequester.SetSequences(sequence);
    _rewardRequester.SetSequences(sequence);
}

}  // namespace AdsSystem
