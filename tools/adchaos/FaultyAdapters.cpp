#include "tools/adchaos/FaultyAdapters.h"

#include <utility>

#include "ads/AdInterfaces.h"
#include "standins/AdStandinHub.h"

namespace adchaos {
namespace {

using namespace AdsSystem;

struct Named {
    Fault fault;
    const char* name;
};
// Both lookups and FaultNames walk this table, so a new Fault needs a row here before its name can
// be parsed; "none" stays first because the header promises that order.
constexpr Named kNames[] = {{Fault::None, "none"},
                            {Fault::DoubleOutcome, "double-outcome"},
                            {Fault::LostOutcome, "lost-outcome"},
                            {Fault::RewardOnSkip, "reward-on-skip"},
                            {Fault::TwoBanners, "two-banners"}};

// A rewarded adapter that reports the end of its videos wrongly.
class FaultyReward : public IAdReward {
public:
    FaultyReward(AdapterSlot<IAdReward> inner, Fault fault)
        : _inner(std::move(inner)), _fault(fault) {}

    IAdReward* inner() const { return _inner.get(); }
    // With no inner adapter the state queries read false and the calls do nothing, so a wrapper
    // over an empty slot can still be used.
    bool Disabled() const override { return inner() && inner()->Disabled(); }
    void SetDisabled(bool disabled) override {
        if (inner()) inner()->SetDisabled(disabled);
    }
    bool InRequesting() const override { return inner() && inner()->InRequesting(); }
    bool IsLoaded() const override { return inner() && inner()->IsLoaded(); }
    void Request(const std::string& id, AdLoadCallback loadedCallback) override {
        if (inner()) inner()->Request(id, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        if (inner()) inner()->Unsubscribe();
    }
    void Show(AdCallback shownCallback, AdCallback closedCallback,
              AdCallback watchedCallback) override {
        IAdReward* real = inner();
        if (!real) return;
        switch (_fault) {
            // The true outcome fires first and the false one right after it: a skip gives closed
            // then watched, a full viewing watched then closed. Each lambda holds its own copies
            // of both callbacks, because it may run after this call has returned.
            case Fault::DoubleOutcome:
                real->Show(
                    std::move(shownCallback),
                    [closedCallback, watchedCallback] {
                        Fire(closedCallback);
                        Fire(watchedCallback);
                    },
                    [closedCallback, watchedCallback] {
                        Fire(watchedCallback);
                        Fire(closedCallback);
                    });
                return;
            // The caller still hears that the video was shown; with both end callbacks null, the
            // adapter has nothing to call when it ends.
            case Fault::LostOutcome:
                real->Show(std::move(shownCallback), nullptr, nullptr);
                return;
            // The watched callback fills both end positions and the closed one is dropped, so a
            // skip reports watched while a full viewing still reports it as usual. It is copied
            // rather than moved because it is passed twice.
            case Fault::RewardOnSkip:
                real->Show(std::move(shownCallback), watchedCallback, watchedCallback);
                return;
            default:
                real->Show(std::move(shownCallback), std::move(closedCallback),
                           std::move(watchedCallback));
        }
    }

private:
    AdapterSlot<IAdReward> _inner;
    Fault _fault;
};

// A banner adapter that draws its banner twice and takes only one copy down.
class FaultyBanner : public IAdBunner {
public:
    explicit FaultyBanner(AdapterSlot<IAdBunner> inner) : _inner(std::move(inner)) {}

    IAdBunner* inner() const { return _inner.get(); }
    bool IsLoaded() const override { return inner() && inner()->IsLoaded(); }
    bool InRequesting() const override { return inner() && inner()->InRequesting(); }
    bool Disabled() const override { return inner() && inner()->Disabled(); }
    void SetDisabled(bool disabled) override {
        if (inner()) inner()->SetDisabled(disabled);
    }
    void Request(const std::string& id, BannerSize size, BannerPosition position,
                 AdLoadCallback loadedCallback) override {
        if (inner()) inner()->Request(id, size, position, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        if (inner()) inner()->Unsubscribe();
    }
    void Dispose() override {
        if (inner()) inner()->Dispose();
    }
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override {
        IAdBunner* real = inner();
        if (!real) return;
        standins::AdStandinHub& hub = standins::AdStandinHub::Get();
        // The count taken before Show tells whether the real adapter put up a banner during the
        // call. If it goes from 0 to 1, that newest entry is added once more, making 2; if it does
        // not grow, nothing is duplicated.
        const size_t before = hub.Banners().size();
        real->Show(std::move(shownCalback), std::move(hidedCalback));
        if (hub.Banners().size() > before) hub.AddBanner(hub.Banners().back(), "copy");
    }

private:
    AdapterSlot<IAdBunner> _inner;
};

// A network controller whose rewarded adapter (or banner) is one of the faulty ones above,
// wrapped around whatever adapter the real controller holds at the moment.
class FaultyController : public IAdController {
public:
    FaultyController(std::shared_ptr<IAdController> real, Fault fault)
        : _real(std::move(real)), _fault(fault) {}

    AD_SOURCE Source() const override { return _real->Source(); }
    // The slot is a temporary, but for a wrapped banner _banner keeps the adapter alive, so the
    // raw pointer stays good until a later call replaces the wrapper.
    IAdBunner* Banner() const override { return BannerSlot().get(); }
    IAdInterstitial* Interstitial() const override { return _real->Interstitial(); }
    IAdReward* Reward() const override { return RewardSlot().get(); }
    AdapterSlot<IAdBunner> BannerSlot() const override {
        if (_fault != Fault::TwoBanners) return _real->BannerSlot();
        // The wrapper is rebuilt only when the real controller holds a different banner than the
        // one wrapped; otherwise repeated calls give the same object, and callers can compare
        // pointers between calls.
        if (!_banner || _banner->inner() != _real->Banner())
            _banner = std::make_shared<FaultyBanner>(_real->BannerSlot());
        AdapterSlot<IAdBunner> slot;
        slot.Own(_banner);
        return slot;
    }
    AdapterSlot<IAdInterstitial> InterstitialSlot() const override {
        return _real->InterstitialSlot();
    }
    AdapterSlot<IAdReward> RewardSlot() const override {
        // Only the three reward faults get past this line; the others leave the real rewarded
        // adapter in place. The wrapper is then cached by the same rule as the banner's.
        if (_fault == Fault::TwoBanners || _fault == Fault::None) return _real->RewardSlot();
        if (!_reward || _reward->inner() != _real->Reward())
            _reward = std::make_shared<FaultyReward>(_real->RewardSlot(), _fault);
        AdapterSlot<IAdReward> slot;
        slot.Own(_reward);
        return slot;
    }
    AdIds* Ids() const override { return _real->Ids(); }
    void SetIds(AdIds* ids) override { _real->SetIds(ids); }
    bool Disabled() const override { return _real->Disabled(); }
    void SetDisabled(bool disabled) override { _real->SetDisabled(disabled); }
    void Init(AdIds* ids) override { _real->Init(ids); }
    void OnAdsDisabled() override { _real->OnAdsDisabled(); }
    void OnAdsEnabled() override { _real->OnAdsEnabled(); }

private:
    std::shared_ptr<IAdController> _real;
    Fault _fault;
    // Mutable because the const slot getters create and replace these wrappers on demand.
    mutable std::shared_ptr<FaultyReward> _reward;
    mutable std::shared_ptr<FaultyBanner> _banner;
};

}  // namespace

std::optional<Fault> ParseFault(std::string_view name) {
    // The match is exact and case-sensitive: "two-banners" gives TwoBanners, "Two-Banners" gives
    // nullopt.
    for (const Named& n : kNames)
        if (name == n.name) return n.fault;
    return std::nullopt;
}

const char* FaultName(Fault fault) {
    for (const Named& n : kNames)
        if (n.fault == fault) return n.name;
    return "none";
}

const std::vector<std::string>& FaultNames() {
    // Built once on first use and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Named& n : kNames) out.emplace_back(n.name);
        return out;
    }();
    return names;
}

Ads::ControllerWrapper WrapperFor(Fault fault) {
    if (fault == Fault::None) return nullptr;
    // The fault is captured by value, so the function can outlive this call, and each controller
    // passed in gets its own FaultyController with its own cached adapters.
    return [fault](std::shared_ptr<IAdController> real) -> std::shared_ptr<IAdController> {
        return std::make_shared<FaultyController>(std::move(real), fault);
    };
}

}  // namespace adchaos
