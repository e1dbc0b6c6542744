#pragma once
// The splash strategy: ads as the default controller serves them, plus a splash interstitial at
// app start during the first 96 hours after the first start. The splash must load within 8
// seconds of start-up, on the engine's clock (virtual in headless runs); a shown one holds off
// the next for 15 minutes, a failed or late one for a second. All three end times are stored;
// the day and reload windows hold across restarts.
#include <string>

#include "ads/DefauldGlobalAdController.h"
#include "session/DateTracker.h"

namespace GlobalAdsService {

class SplashAdInter : public DefauldGlobalAdController {
public:
    SplashAdInter();
    void Init() override;

    SessionSystem::DateTracker DayTracker;
    SessionSystem::DateTracker ReloadAppTracker;
    SessionSystem::DateTracker LoadInterTracker;
    // A splash interstitial is expected.
    bool WillShowInter = true;

    const std::string& SplashId() const { return _id; }

private:
    void OnSplashLoaded(bool result);

    std::string _id;
};

}  // namespace GlobalAdsService
