#pragma once
// The rate-us rule: on Android, after CountToShow completed displayed levels of a run the popup
// asks for stars, at most once per run (ShowOnce) and never again once the player has gone to the
// store ("Rated"). A choice of at least StarsToRate stars opens the store page; a lower one
// thanks the player. The count is not stored, so every run starts from 0.
#include <string>

namespace RateUsSystem {

class RateUIController;

class RateUS {
public:
    // Settings.
    static inline int StarsToRate = 5;
    static inline int CountToShow = 2;
    static inline bool ResetCounter = false;
    static inline bool ShowOnce = true;
    static inline bool PauseGame = true;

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
