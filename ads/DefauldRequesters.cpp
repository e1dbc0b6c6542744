/*
 * Requests banners, interstitials and rewarded videos along an ordered list of networks and shows
 * the one asked last. SetRequest turns a request type into that list and gives it to the three
 * requesters; until then their requests and shows along the sequence do nothing. Each requester
 * passes its own fields and two small lambdas to RequestAlong, so the order, the fallback and the
 * sharing of loads live once, in Along. Waiting callers sit in a PendingLoad, shared between the
 * requester and the callback its adapter holds.
 */
#include "ads/DefauldRequesters.h"

#include <random>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace AdsSystem {

// Owned jointly by the requester's slot and the callbacks handed to adapters, so a callback can
// still see that its load was answered after the slot has moved on to another load.
struct PendingLoad {
    std::vector<AdLoadCallback> callers;
    // A false answer moves the callers on to the second network.
    bool fallback = false;
    // Set by the first answer or by Take; from then on a callback made for this load does nothing.
    bool answered = false;
};

namespace {

// A controller without ids gives an empty string, which is passed on to the adapter as it is.
// Types other than BANNER and REWARDED get the interstitial id.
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
// to the caller. A caller who asks while a load is under way waits on that load with those
// before it, and a false from the first network moves all of them on to the second; a network
// without an adapter answers false. Each load answers its callers once: a later report of the
// same ad (a refresh, a failure on screen) is not a new answer.
template <class I, class SlotOf, class Ask>
class Along {
public:
    // Keeps addresses, not copies, of the requester's fields: a later SetSequences is seen by
    // loads already under way, and the fields must outlive each use.
    Along(const ControllerList& sequence, AD_TYPE type, std::shared_ptr<IAdController>& current,
          AdapterSlot<I>& currentSlot, PendingLoads& pending, const std::shared_ptr<int>& life,
          SlotOf slotOf, Ask ask)
        : _sequence(&sequence),
          _type(type),
          _current(&current),
          _currentSlot(&currentSlot),
          _pending(&pending),
          _alive(life),
          _slotOf(slotOf),
          _ask(ask) {}

    // Active networks are asked first, in sequence order; a new load starts only when none is
    // active. With {admob, facebook} both idle, admob is asked; if it answers false, facebook is
    // asked, and its answer, true or false, ends the load.
    void Request(AdLoadCallback loadedCallback) {
        bool any = false;
        const ControllerList& sequence = *_sequence;
        for (size_t i = 0; i < sequence.size(); ++i) {
            const auto& c = sequence[i];
            I* adapter = c ? _slotOf(*c).get() : nullptr;
            if (!adapter || !(adapter->IsLoaded() || adapter->InRequesting())) continue;
            any = true;
            MakeCurrent(c);
            // A loaded ad has nothing to wait for, so it bypasses the pending slots. Those exist
            // for indexes 0 and 1 only, hence a network at index 2 or later is asked directly even
            // while loading.
            if (adapter->IsLoaded() || i >= 2) {
                _ask(*adapter, IdOf(*c, _type), Once(loadedCallback));
                continue;
            }
            // No slot yet means the adapter's load was started by someone else, for instance by
            // another requester of the same shared adapter; a record is made here so that this
            // caller can join it.
            std::shared_ptr<PendingLoad>& p = (*_pending)[i];
            if (!p) p = Fresh(i, {});
            p->callers.push_back(loadedCallback);
            // The new callback replaces the one the adapter held, and so has to answer everyone in
            // the record, not just the latest caller.
            _ask(*adapter, IdOf(*c, _type), AnswerOf(i, p));
        }
        // When no network is active, a sequence of another length, empty included, starts nothing
        // and leaves the callback uncalled.
        if (any || (sequence.size() != 1 && sequence.size() != 2)) return;
        // Callers of a load whose answer was taken by someone else wait on this one.
        std::vector<AdLoadCallback> callers = Take((*_pending)[0]);
        // Earlier callers stay in front, so answers go out in the order of the requests.
        callers.push_back(std::move(loadedCallback));
        AskNetwork(0, std::move(callers));
    }

private:
    // Only the first of exactly two networks may fall back. The second gets false here, so its
    // refusal reaches the callers and the chain ends.
    std::shared_ptr<PendingLoad> Fresh(size_t index, std::vector<AdLoadCallback> callers) const {
        auto p = std::make_shared<PendingLoad>();
        p->callers = std::move(callers);
        p->fallback = index == 0 && _sequence->size() == 2;
        return p;
    }

    // The adapter keeps the callback it was given and may fire it again on a later report of
    // the same ad; the caller hears the first answer only.
    static AdLoadCallback Once(AdLoadCallback cb) {
        // An empty callback stays empty; wrapped, it would look callable to the adapter and then
        // throw when called.
        if (!cb) return cb;
        // Held by pointer because copies of a std::function copy its captures: with a plain bool
        // each copy could fire once.
        auto fired = std::make_shared<bool>(false);
        return [cb = std::move(cb), fired](bool result) {
            // The flag is set before the call, so a report raised from inside the callback is
            // dropped as well.
            if (*fired) return;
            *fired = true;
            cb(result);
        };
    }

    // Empties the slot and hands its callers over. Marking the load as answered silences the
    // callback an adapter may still hold for it; otherwise the same callers could be answered from
    // both loads.
    static std::vector<AdLoadCallback> Take(std::shared_ptr<PendingLoad>& p) {
        std::vector<AdLoadCallback> callers;
        if (p) {
            callers = std::move(p->callers);
            p->answered = true;
            p.reset();
        }
        return callers;
    }

    // Controller and adapter change together, since the banner's Show compares the two.
    void MakeCurrent(const std::shared_ptr<IAdController>& c) {
        *_current = c;
        *_currentSlot = _slotOf(*c);
    }

    // Starts or joins the load of one network for a whole group of callers. Request enters with
    // index 0, a failed first network with index 1.
    void AskNetwork(size_t index, std::vector<AdLoadCallback> callers) {
        // The sequence may have been set anew while a load was under way.
        if (index >= _sequence->size() || !(*_sequence)[index]) {
            for (const auto& cb : callers) Fire(cb, false);
            return;
        }
        // A copy keeps the controller alive through the ask, even if a callback sets a new
        // sequence meanwhile.
        const std::shared_ptr<IAdController> c = (*_sequence)[index];
        MakeCurrent(c);
        I* adapter = _currentSlot->get();
        std::shared_ptr<PendingLoad>& p = (*_pending)[index];
        // The network is already loading under this requester: the group joins that record, and
        // its fallback flag stays as it was set.
        if (p && adapter && adapter->InRequesting()) {
            for (auto& cb : callers) p->callers.push_back(std::move(cb));
        } else {
            // Callers left in a record whose adapter is no longer loading would otherwise wait for
            // good; they are carried into the new one.
            for (auto& cb : Take(p)) callers.push_back(std::move(cb));
            p = Fresh(index, std::move(callers));
        }
        const std::shared_ptr<PendingLoad> waiting = p;
        // Built even without an adapter, so that a missing one takes the same path as a failed
        // load: at index 0 of two networks the false moves on to index 1, elsewhere it reaches the
        // callers.
        AdLoadCallback answer = AnswerOf(index, waiting);
        if (adapter)
            _ask(*adapter, IdOf(*c, _type), std::move(answer));
        else
            answer(false);
    }

    // The requester outlives the callback only while its life token does.
    AdLoadCallback AnswerOf(size_t index, const std::shared_ptr<PendingLoad>& load) const {
        // The callback holds the token weakly. A strong copy would keep it from expiring, and the
        // raw pointers in self would then be used after the requester is gone.
        std::weak_ptr<int> alive = _alive;
        // A copy, because the Along built by RequestAlong is a temporary and ends long before a
        // network answers.
        Along self = *this;
        return [self, alive, index, load](bool result) mutable {
            if (alive.expired() || load->answered) return;
            // The load is closed and its callers are moved out before anyone is called, so a
            // caller may request again without changing the list being walked.
            load->answered = true;
            std::vector<AdLoadCallback> callers = std::move(load->callers);
            // The slot may already hold a newer load, which must not be dropped by the answer of
            // an older one.
            if ((*self._pending)[index] == load) (*self._pending)[index].reset();
            if (result || !load->fallback) {
                for (const auto& cb : callers) Fire(cb, result);
                return;
            }
            // The whole group moves on together, without having heard the first network's false.
            self.AskNetwork(1, std::move(callers));
        };
    }

    // The requester's own fields: the callbacks it hands out must not keep its networks alive.
    const ControllerList* _sequence;
    AD_TYPE _type;
    std::shared_ptr<IAdController>* _current;
    AdapterSlot<I>* _currentSlot;
    PendingLoads* _pending;
    std::weak_ptr<int> _alive;
    SlotOf _slotOf;
    Ask _ask;
};

// Lets the compiler deduce the two lambda types, so only the adapter interface is named at the
// call.
template <class I, class SlotOf, class Ask>
void RequestAlong(const ControllerList& sequence, bool hasSequence, AD_TYPE type,
                  std::shared_ptr<IAdController>& current, AdapterSlot<I>& currentSlot,
                  PendingLoads& pending, const std::shared_ptr<int>& life, SlotOf slotOf, Ask ask,
                  AdLoadCallback loadedCallback) {
    // Before the first SetSequences the request is dropped and its callback is not called.
    if (!hasSequence) return;
    Along<I, SlotOf, Ask>(sequence, type, current, currentSlot, pending, life, slotOf, ask)
        .Request(std::move(loadedCallback));
}

}  // namespace

// Banner.

void DefauldBannerRequester::SetSequences(const ControllerList& adControllers) {
    // Only the list changes. The current network and the pending loads stay, so a load under way
    // still answers its callers, and a fallback after this goes by the new list.
    _adControllers = adControllers;
    _hasSequence = true;
}

// Size and position are captured by value because the same lambda asks the second network later,
// after this call has returned.
void DefauldBannerRequester::Request(BannerSize size, BannerPosition position,
                                     AdLoadCallback loadedCallback) {
    RequestAlong<IAdBunner>(
        _adControllers, _hasSequence, AD_TYPE::BANNER, _currentController, _currentBanner, _pending,
        _life, [](const IAdController& c) { return c.BannerSlot(); },
        [size, position](IAdBunner& b, const std::string& id, AdLoadCallback cb) {
            b.Request(id, size, position, std::move(cb));
        },
        std::move(loadedCallback));
}

// Goes by the network asked last and does not look through the sequence for another loaded banner.
void DefauldBannerRequester::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    if (!_hasSequence) return;
    IAdBunner* b = _currentBanner.get();
    // A banner its network has put aside (the ads-disabled mode) is not shown: nothing would
    // take it down again.
    if (!b || (_currentController && _currentController->Banner() != b)) return;
    b->Show(std::move(shownCalback), std::move(hidedCalback));
}

void DefauldBannerRequester::Hide() {
    if (!_hasSequence) return;
    if (IAdBunner* b = _currentBanner.get()) b->Dispose();
}

void DefauldBannerRequester::UpdateBanner(AD_SOURCE source) {
    if (source == AD_SOURCE::NONE || !_hasSequence) return;
    // A loaded adapter gets this callback without the life check of AnswerOf, so it carries its
    // own.
    std::weak_ptr<int> alive = _life;
    // The load result is ignored: Show is called after a false too, and the adapter decides
    // whether it has anything to show.
    AdLoadCallback showIt = [this, alive](bool) {
        if (!alive.expired()) Show(nullptr, nullptr);
    };
    // The current network is named: banners are disposed first, so that the request loads a new
    // one instead of finding the old one loaded.
    if (_currentController && source == _currentController->Source()) {
        for (const auto& c : _adControllers)
            if (IAdBunner* b = c ? c->Banner() : nullptr) b->Dispose();
        Request(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, showIt);
        return;
    }
    // For another source a banner already loaded or loading is left in place. The source only
    // picks the branch; which network is asked still follows the sequence.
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
        _pending, _life, [](const IAdController& c) { return c.InterstitialSlot(); },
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

// Asks the given network directly: the sequence, the current network and the pending loads are not
// touched, there is no fallback, and the callback is not limited to one answer.
void DefauldInterstitialRequester::Request(const std::string& id, IAdController* adController,
                                           AdLoadCallback loadedCallback) {
    if (!adController) return;
    if (IAdInterstitial* i = adController->Interstitial())
        i->Request(id, std::move(loadedCallback));
}

// Shows through the given network without making it current. Without a controller or an adapter,
// neither callback runs.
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
        _adControllers, _hasSequence, AD_TYPE::REWARDED, _currentController, _currentReward,
        _pending, _life, [](const IAdController& c) { return c.RewardSlot(); },
        [](IAdReward& r, const std::string& id, AdLoadCallback cb) {
            r.Request(id, std::move(cb));
        },
        std::move(loadedCallback));
}

// The adapter decides which callbacks run; the Facebook one ends a video with either the closed or
// the watched callback.
void DefauldRewardRequester::Show(AdCallback shownCallback, AdCallback closedCallback,
                                  AdCallback watchedCallback) {
    if (!_hasSequence) return;
    if (IAdReward* r = _currentReward.get())
        r->Show(std::move(shownCallback), std::move(closedCallback), std::move(watchedCallback));
}

// Request type.

AD_SOURCE RequestTypeController::RandomProvider() {
    // Drawn only while no choice is stored, so later runs keep the same network. A draw of 20
    // gives ADMOB, 50 gives FB and 80 gives UNITY.
    if (!engine::Prefs::HasKey("MainAd")) {
        const float draw = engine::Random::Range(0.0f, 100.0f);
        const double d = static_cast<double>(draw);
        const AD_SOURCE drawn = d < 33.3   ? AD_SOURCE::ADMOB
                                : d < 66.6 ? AD_SOURCE::FB
                                           : AD_SOURCE::UNITY;
        engine::Prefs::SetString("MainAd", ToString(drawn));
    }
    // Read back even right after the draw, so both paths share one parse. Text other than the two
    // names below, an empty one included, counts as UNITY.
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
    // RANDOM is replaced by a concrete pair before the switch: a stored FB becomes FACEBOOK_ADMOB
    // and thus the sequence {facebook, admob}.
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
    // The three kinds of ad share one order but keep separate current networks and pending loads.
    _bannerRequester.SetSequences(sequence);
    _interstitialRequester.SetSequences(sequence);
    _rewardRequester.SetSequences(sequence);
}

}  // namespace AdsSystem
