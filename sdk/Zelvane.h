#pragma once
// Boots the maker's SDK: switches on the event logger and the utility bridge and, on Android,
// copies the plug-in's ad request order and ad ids into the ad layer. Every global ad controller
// calls Init first in its own set-up; repeated calls are harmless.
#include <functional>
#include <string>

#include "ads/AdsEnums.h"

namespace ZelvaneSDK {

class Zelvane {
public:
    static void Init();
    // Re-reads the plug-in's request order into Ads and its ad ids (Android only); may run any
    // number of times.
    static void SetUpAdIds();
    static std::string GetPlacementByKey(const std::string& key);
    static AdsSystem::AdsRequestType GetAdRequestType();

    static bool HasInternet();
    static void SetEnableLogger(bool enabled);
    static void SetEnableUtils(bool enabled);

    static bool IsInited();

    // On iOS, Init starts the day-placement service.
    static inline bool EnableDayPlacementTest = true;

    // Starts the day-placement service; true when it ran. ConnectAds plugs the service in,
    // tests their own.
    static inline std::function<bool()> DayPlacementStarter;

private:
    // Package of the plug-in's metric classes. The inited flag lives with the run (Zelvane.cpp).
    static constexpr const char* _androidNativeClassPath = "com.quabe.metric";
};

}  // namespace ZelvaneSDK
