/*
 * Decides when the star popup appears and acts on the player's answer. A counted request and a
 * direct one both build the popup on demand through CreateUI, and its button comes back to
 * RateBtnClick by subscription. The count and the shown-once mark live in RateState, while the
 * rated mark is a stored preference that silences both requests.
 */
#include "rateus/RateUS.h"

#include <algorithm>
#include <cctype>

#include "base/RunScoped.h"
#include "engine/core/GameObject.h"
#include "engine/core/Saturating.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUsLogger.h"

namespace RateUsSystem {
namespace {

constexpr const char* kRated = "Rated";
constexpr const char* kTemplate = "RateUSPopup";
constexpr const char* kAppStorePage = "https://apps.apple.com/app/id";

// The popup is held weakly: once it has been destroyed the pointer reads null, and CreateUI builds
// another.
struct RateState {
    engine::Weak<RateUIController> _rateUiController;
    engine::Subscription _rateBtnClick;
    int _count = 0;
    bool _showedOnce = false;
};

RateState& S() {
    return RunScoped<RateState>::Get();
}

}  // namespace

void RateUS::NextCountToRate() {
    if (!engine::Platform::IsAndroid()) return;
    RateState& s = S();
    // Saturating, so a long count stays at the top instead of overflowing below CountToShow.
    s._count = engine::SaturatingAdd(s._count, 1);
    if (s._count < CountToShow || Rated() || s._showedOnce) return;
    CreateUI();
    RateUIController* popup = s._rateUiController.get();
    if (!popup) return;
    popup->Show();
    // Reset only after a popup was shown; if CreateUI failed, the count stands and the next call
    // tries again. With CountToShow at 3 the third call shows it, and after a reset three more are
    // needed.
    if (ResetCounter) s._count = 0;
    if (ShowOnce) s._showedOnce = true;
}

// Ignores the platform and the count, but still respects the rated and shown-once marks.
void RateUS::ShowRatePopup() {
    RateState& s = S();
    if (Rated() || s._showedOnce) return;
    CreateUI();
    RateUIController* popup = s._rateUiController.get();
    if (!popup) return;
    popup->Show();
    if (ShowOnce) s._showedOnce = true;
}

// The key's presence decides, not its value: a stored 0 would count as rated too.
bool RateUS::Rated() {
    return engine::Prefs::HasKey(kRated);
}

void RateUS::SetRated(bool rated) {
    if (rated) engine::Prefs::SetInt(kRated, 1);
}

bool RateUS::Showed() {
    if (Rated()) return true;
    RateUIController* popup = S()._rateUiController.get();
    return popup && popup->RateShowed;
}

void RateUS::ResetRated() {
    engine::Prefs::DeleteKey(kRated);
}

std::string RateUS::GetMarketURL() {
    if (engine::Platform::IsAndroid()) return "market://details?id=" + engine::Platform::BundleId();
    const std::string id = engine::Settings::Current().GetString("app.apple_app_id");
    // The empty check is needed because all_of is true for an empty text; unsigned char keeps
    // isdigit defined for bytes above 127.
    const bool digits = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    if (!digits) {
        engine::Log::Error("RATE US: the setting app.apple_app_id ('" + id +
                           "') is not an App Store id; there is no store page to open");
        return {};
    }
    return kAppStorePage + id;
}

RateUIController* RateUS::Popup() {
    return S()._rateUiController.get();
}

int RateUS::Count() {
    return S()._count;
}

void RateUS::CreateUI() {
    RateState& s = S();
    if (s._rateUiController) return;
    engine::Template popupTemplate = engine::Template::Find(kTemplate);
    if (!popupTemplate) {
        engine::Log::Error(std::string("RATE US: no template ") + kTemplate);
        return;
    }
    engine::GameObject* root = popupTemplate.Instantiate();
    auto* controller = root ? root->GetComponent<RateUIController>() : nullptr;
    if (!controller) {
        engine::Log::Error(std::string("RATE US: template ") + kTemplate +
                           " has no RateUIController at its root");
        // The instance already exists, so it is destroyed here rather than left without an owner.
        if (root) engine::Destroy(root);
        return;
    }
    // Keeps the popup across scene loads, so the weak pointer stays good for later requests.
    engine::DontDestroyOnLoad(root);
    s._rateBtnClick = controller->OnRateBtnClick.Subscribe(&RateUS::RateBtnClick);
    s._rateUiController.reset(controller);
}

void RateUS::RateBtnClick(int starsCount) {
    RateUIController* popup = S()._rateUiController.get();
    // With StarsToRate at 5, five stars open the store page and four only bring the thanks. The
    // lower branch stores no rated mark, so the popup may come again unless ShowOnce is set.
    if (starsCount >= StarsToRate) {
        if (popup) {
            popup->Hide();
            engine::Destroy(popup->gameObject());
        }
        const std::string url = GetMarketURL();
        if (!url.empty()) engine::Platform::OpenURL(url);
        SetRated(true);
        RateUsLogger::LogEvent("RATE_5_STARS");
    } else {
        if (popup) popup->ShowThanks();
        RateUsLogger::LogEvent("RATE_" + std::to_string(starsCount) + "_STARS");
    }
}

}  // namespace RateUsSystem
