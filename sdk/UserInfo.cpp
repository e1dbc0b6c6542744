#include "sdk/UserInfo.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>

#include "base/RunScoped.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "sdk/NativeBridge.h"
#include "session/Clock.h"

namespace ZelvaneSDK {
namespace {

constexpr const char* kInstallDay = "INSTALL_DAY_APP";
constexpr const char* kInstallTime = "INSTALL_TIME_APP";

struct UserInfoState {
    UserInfo::Clock clock;
    // True once FirstUse has started, even if it then failed, so a failure is not retried;
    // SetClock resets it.
    bool ready = false;
    std::string InstallTimePassed;
};

UserInfoState& S() {
    return RunScoped<UserInfoState>::Get();
}

std::string Format(const std::tm& t, const char* pattern) {
    // The longest text made here, a date with a four-digit year, takes 10 characters. When a text
    // does not fit, strftime returns 0 and the result is empty.
    char buf[32];
    size_t n = std::strftime(buf, sizeof buf, pattern, &t);
    return std::string(buf, n);
}

// "MM/dd/yyyy" to local midnight of that day; false when the text is not such a date.
bool MidnightOf(const std::string& date, std::time_t& out) {
    // The shape is checked first so that std::stoi below sees digits only and cannot throw.
    if (date.size() != 10 || date[2] != '/' || date[5] != '/') return false;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return false;
    std::tm t{};
    t.tm_mon = std::stoi(date.substr(0, 2)) - 1;
    t.tm_mday = std::stoi(date.substr(3, 2));
    t.tm_year = std::stoi(date.substr(6, 4)) - 1900;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) return false;
    // mktime rewrites t in place and rolls impossible days over: "02/30/2024" becomes March 1,
    // which no longer matches this copy, so the date is refused.
    std::tm check = t;
    out = std::mktime(&t);
    return out != static_cast<std::time_t>(-1) && t.tm_mday == check.tm_mday &&
           t.tm_mon == check.tm_mon;
}

// The session tracker's clock, so the install facts and the session days share one "now".
std::chrono::system_clock::time_point SessionNow() {
    using namespace std::chrono;
    const SessionSystem::DateTime utc = SessionSystem::Clock::Current().UtcNow();
    const SessionSystem::TimeSpan sinceEpoch(utc.ticks - SessionSystem::DateTime::kUnixEpochTicks);
    return system_clock::time_point(duration_cast<system_clock::duration>(sinceEpoch));
}

void FirstUse() {
    UserInfoState& s = S();
    if (s.ready) return;
    s.ready = true;
    try {
        auto now = s.clock ? s.clock() : SessionNow();
        std::time_t nowT = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        if (!localtime_r(&nowT, &local)) return;
        if (!engine::Prefs::HasKey(kInstallDay))
            engine::Prefs::SetString(kInstallDay, Format(local, "%m/%d/%Y"));
        if (!engine::Prefs::HasKey(kInstallTime))
            engine::Prefs::SetString(kInstallTime, Format(local, "%H:%M:%S"));

        std::time_t installMidnight;
        if (!MidnightOf(engine::Prefs::GetString(kInstallDay), installMidnight)) return;
        double seconds = std::difftime(installMidnight, nowT);
        s.InstallTimePassed = std::to_string(static_cast<long long>(std::trunc(seconds / 86400.0)));
    } catch (const std::exception&) {
        // The facts stay unknown; the metrics then carry an empty value.
        s.InstallTimePassed.clear();
    }
}

}  // namespace

void UserInfo::SetClock(Clock clock) {
    UserInfoState& s = S();
    s.clock = std::move(clock);
    // Makes the next getter compute again with the new clock; an install day already stored is not
    // rewritten.
    s.ready = false;
    s.InstallTimePassed.clear();
}

std::string UserInfo::GetDeviceId() {
    FirstUse();
    return engine::Platform::DeviceId();
}

std::string UserInfo::GetDeviceModel() {
    FirstUse();
    return engine::Platform::DeviceModel();
}

std::string UserInfo::GetDeviceType() {
    FirstUse();
    return engine::DeviceKindName(engine::Platform::Device());
}

std::string UserInfo::GetTimeZone() {
    FirstUse();
    return engine::Platform::TimeZone();
}

std::string UserInfo::GetVersion() {
    FirstUse();
    return engine::Platform::Version();
}

std::string UserInfo::GetSystemLanguage() {
    FirstUse();
    return engine::Platform::SystemLanguage();
}

std::string UserInfo::GetPackageName() {
    FirstUse();
    const std::string& id = engine::Platform::BundleId();
    if (engine::Platform::IsIOS()) return id + ".IOS";
    if (engine::Platform::IsAndroid()) return id;
    return id + ".TEST";
}

void UserInfo::RecordInstall() {
    FirstUse();
}

std::string UserInfo::GetInstallDay() {
    FirstUse();
    return engine::Prefs::GetString(kInstallDay);
}

std::string UserInfo::GetInstallTime() {
    FirstUse();
    return engine::Prefs::GetString(kInstallTime);
}

std::string UserInfo::GetDeviceVersion() {
    FirstUse();
    if (!engine::Platform::IsAndroid()) return "";
    // AsInt passes an empty answer on without a second log line, so a failed read ends here as an
    // empty text.
    auto level = NativeBridge::AsInt(
        NativeBridge::GetStaticField("android.os.Build$VERSION", "SDK_INT"), "SDK_INT");
    return level ? std::to_string(*level) : "";
}

std::string UserInfo::GetInstallTimePassed() {
    FirstUse();
    return S().InstallTimePassed;
}

}  // namespace ZelvaneSDK
