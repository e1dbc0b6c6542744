#pragma once
// The device and install facts attached to every metric request. The install day and time are
// stored once per installation; how many days have passed since is worked out once per run.
#include <chrono>
#include <functional>
#include <string>

namespace ZelvaneSDK {

class UserInfo {
public:
    // The engine's unique device id (not the plug-in's).
    static std::string GetDeviceId();
    static std::string GetDeviceModel();
    // "Unknown", "Handheld", "Console" or "Desktop".
    static std::string GetDeviceType();
    static std::string GetTimeZone();
    static std::string GetVersion();
    static std::string GetSystemLanguage();
    // The bundle id; ".IOS" appended on iOS, ".TEST" on any platform but Android.
    static std::string GetPackageName();
    // "MM/dd/yyyy" and "HH:mm:ss" of the first run.
    static std::string GetInstallDay();
    static std::string GetInstallTime();
    // Stores the install day and time unless they are stored already; the SDK's start calls it,
    // so they are those of the first start whatever is configured later.
    static void RecordInstall();
    // The Android API level as decimal text; empty where there is none.
    static std::string GetDeviceVersion();
    // Zero or negative whole days: install day minus now. Empty when the facts were unreadable.
    static std::string GetInstallTimePassed();

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Where "now" comes from (the session tracker's clock when empty). Setting one forgets the
    // install facts of this run, so they are worked out again against it.
    static void SetClock(Clock clock);
};

}  // namespace ZelvaneSDK
