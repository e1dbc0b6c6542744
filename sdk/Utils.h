#pragma once
// The plug-in's platform and preference utilities, with a fallback for each operation. An
// operation reaches the plug-in only on Android with Enabled set (Zelvane.Init sets it). A
// failing plug-in call logs one error line and answers the fallback's value, except that
// HasInternet then answers false rather than tossing a coin.
#include <string>

#include "ads/AdsEnums.h"

namespace ZelvaneSDK {

class Utils {
public:
    // On Android with Enabled: takes the activity and creates the two utility objects.
    static void Init();

    static bool HasInternet();
    static bool IsPackageInstalled(const std::string& packageName);
    static std::string GetDeviceId();
    static std::string GetPlacementByKey(const std::string& key);
    static AdsSystem::AdsRequestType GetAdRequestType();
    // Whether ad requests are allowed.
    static bool IsClientTrust();

    static const std::string& ClassPath();
    static void SetClassPath(std::string classPath);
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

}  // namespace ZelvaneSDK
