#pragma once
// The rate-us rule: on Android, after CountToShow completed displayed levels of a run the popup
// asks for stars, at most once per run (ShowOnce) and never again once the player has gone to the
// store ("Rated"). A choice of at least StarsToRate stars opens the store page; a lower one
// thanks the player. The count is not stored, so every run starts from 0.
#include <string>

#include "engine/core/RunScoped.h"

namespace RateUsSystem {

class RateUIController;

class RateUS {
    struct StarsToRateTag {
        static constexpr int kInitial = 5;
    };
    struct CountToShowTag {
        static constexpr int kInitial = 2;
    };
    struct ResetCounterTag;
    struct ShowOnceTag {
        static constexpr bool kInitial = true;
    };
    struct PauseGameTag {
        static constexpr bool kInitial = true;
    };

public:
    // Settings, the run's own: each run starts from these values.
    static inline engine::RunValue<int, StarsToRateTag> StarsToRate;
    static inline engine::RunValue<int, CountToShowTag> CountToShow;
    static inline engine::RunValue<bool, ResetCounterTag> ResetCounter;
    static inline engine::RunValue<bool, ShowOnceTag> ShowOnce;
    static inline engine::RunValue<bool, PauseGameTag> PauseGame;

    // Counts one completed displayed level; shows the popup when the rule allows.
    static void NextCountToRate();
    // Shows the popup at once unless the player has rated or it has shown in this run.
    static void ShowRatePopup();

    // Whether "Rated" exists. Setting true stores it; setting false does nothing.
    static bool Rated();
    static void SetRated(bool rated);
    // Rated, or the popup has been shown and closed in this run.
    static bool Showed();
    static void ResetRated();
    // The store page: "market://details?id=" + package on Android, the App Store page of the
    // setting [app] apple_app_id elsewhere; empty (logged) when the id is missing or malformed.
    static std::string GetMarketURL();

    // The popup of this run, once created.
    static RateUIController* Popup();
    static int Count();

private:
    static void CreateUI();
    static void RateBtnClick(int starsCount);
};

}  // namespace RateUsSystem
