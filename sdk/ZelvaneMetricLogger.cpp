#include "sdk/ZelvaneMetricLogger.h"

#include <exception>

#include "base/RunScoped.h"
#include "engine/core/Saturating.h"
#include "engine/log/Log.h"
#include "engine/net/UrlEncode.h"
#include "engine/net/WebGet.h"
#include "sdk/AnalyticsKeys.h"
#include "sdk/MetricApi.h"
#include "sdk/UserInfo.h"

namespace ZelvaneSDK {
namespace {

using K = AnalyticsKeys;

// The endpoint answers "OK"; nothing of the answer is read, so a few KiB of it is plenty, and
// a server that answers without end costs no more than that.
constexpr std::size_t kAnswerCap = 4 * 1024;

struct MetricState {
    bool toldOffline = false;
    // Requests started, and of those answered and failed; the rest are still under way.
    int32_t started = 0, sent = 0, failed = 0;
};

// The endpoint plus path, or empty (said once per run) while no endpoint is configured.
std::string Address(const char* path) {
    // Asked for on each event and not cached here. An empty base is the signal on which the Log
    // methods give up.
    std::string base = MetricApi::BaseUrl();
    if (base.empty()) {
        MetricState& s = RunScoped<MetricState>::Get();
        if (!s.toldOffline) {
            s.toldOffline = true;
            engine::Log::Info("Metrics endpoint not set: metric events stay on this device");
        }
        return "";
    }
    // Joined as they are: no slash is added or removed between base and path.
    return base + path;
}

void Send(const MetricParams& params) {
    ZelvaneMetricLogger::GetHttps(params.ToUrl());
}

}  // namespace

// Appends without looking for an earlier entry, so setting a name twice puts it in the query
// twice.
void MetricParams::Set(const std::string& name, const std::string& value) {
    _params.emplace_back(name, value);
}

std::string MetricParams::ToUrl() const {
    std::string out = _url;
    for (const auto& [name, value] : _params) {
        // Each parameter, the first included, starts with '&', so the '?' has to be in the address
        // already: "p?k=1" with n set to 5 becomes "p?k=1&n=5".
        out += '&';
        // Names are written unencoded, so a key must not contain characters with a meaning in a
        // query, such as '&' or '='.
        out += name;
        out += '=';
        out += engine::EncodeQueryValue(value);
    }
    return out;
}

// The facts are read again for each event and stand ahead of the event's own fields in the URL. An
// empty fact, such as an API level where there is none, still keeps its name in the query.
MetricParams ZelvaneMetricLogger::GetBaseParam(const std::string& url) {
    MetricParams p(url);
    p.Set(K::DEVICE_ID, UserInfo::GetDeviceId());
    p.Set(K::DEVICE_MODEL, UserInfo::GetDeviceModel());
    p.Set(K::DEVICE_TYPE, UserInfo::GetDeviceType());
    p.Set(K::TIME_ZONE, UserInfo::GetTimeZone());
    p.Set(K::VERSION, UserInfo::GetVersion());
    p.Set(K::LOCALE, UserInfo::GetSystemLanguage());
    p.Set(K::PACKAGE_NAME, UserInfo::GetPackageName());
    p.Set(K::INSTALL_DATE, UserInfo::GetInstallDay());
    p.Set(K::INSTALL_TIME, UserInfo::GetInstallTime());
    p.Set(K::IOS_VERSION, UserInfo::GetDeviceVersion());
    p.Set(K::INSTALL_TIME_PASSED, UserInfo::GetInstallTimePassed());
    return p;
}

void ZelvaneMetricLogger::LogAdEvent(const std::string& source, const std::string& adType,
                                     const std::string& adEvent, const std::string& eventMessage,
                                     const std::string& placementId) {
    std::string url = Address(MetricApi::AdEvents);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::SOURCE, source);
    p.Set(K::AD_TYPE, adType);
    p.Set(K::AD_EVENT, adEvent);
    p.Set(K::PLACEMENT_ID, placementId);
    p.Set(K::EVENT_MESSAGE, eventMessage);
    Send(p);
}

// The fourth string here is the placement id, while in the five-string overload it is the message.
// Dropping the last argument of a five-string call therefore still compiles, but sends the message
// as the placement id.
void ZelvaneMetricLogger::LogAdEvent(const std::string& source, const std::string& adType,
                                     const std::string& adEvent, const std::string& placementId) {
    std::string url = Address(MetricApi::AdEvents);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::SOURCE, source);
    p.Set(K::AD_TYPE, adType);
    p.Set(K::AD_EVENT, adEvent);
    p.Set(K::PLACEMENT_ID, placementId);
    Send(p);
}

void ZelvaneMetricLogger::LogGameEvent(const std::string& action) {
    std::string url = Address(MetricApi::GameEvent);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::GAME_ACTION, action);
    Send(p);
}

// Uses the same path as LogGameEvent and LogMissionEvent; the parameter keys are what tell the
// three apart.
void ZelvaneMetricLogger::LogLevelEvent(int level, const std::string& event) {
    std::string url = Address(MetricApi::GameEvent);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::LEVEL, std::to_string(level));
    p.Set(K::LEVEL_EVENT, event);
    Send(p);
}

// Takes the event first and the level second, the reverse of LogLevelEvent.
void ZelvaneMetricLogger::LogMissionEvent(const std::string& event, int level) {
    std::string url = Address(MetricApi::GameEvent);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::LEVEL, std::to_string(level));
    p.Set(K::LEVEL_MISSION, event);
    Send(p);
}

void ZelvaneMetricLogger::LogSessionEvent(const std::string& sessionAllParam,
                                          const std::string& sessionDayParam,
                                          const std::string& numberDayParam) {
    std::string url = Address(MetricApi::Session);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::SESSION_ALL, sessionAllParam);
    p.Set(K::SESSION_DAY, sessionDayParam);
    p.Set(K::NUMBER_DAY, numberDayParam);
    Send(p);
}

void ZelvaneMetricLogger::LogCrashEvent(const std::string& type, const std::string& error,
                                        const std::string& stackTrace) {
    std::string url = Address(MetricApi::Crash);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::CRASH_IS_ENGINE, "True");
    p.Set(K::CRASH_TYPE, type);
    p.Set(K::CRASH_ERROR, error);
    p.Set(K::CRASH_STACKTRACE, stackTrace);
    Send(p);
}

// With two strings the second goes out as CRASH_DESCRIPTION, and neither a type nor a stack trace
// is sent.
void ZelvaneMetricLogger::LogCrashEvent(const std::string& error, const std::string& description) {
    std::string url = Address(MetricApi::Crash);
    if (url.empty()) return;
    MetricParams p = GetBaseParam(url);
    p.Set(K::CRASH_IS_ENGINE, "True");
    p.Set(K::CRASH_ERROR, error);
    p.Set(K::CRASH_DESCRIPTION, description);
    Send(p);
}

void ZelvaneMetricLogger::GetHttps(const std::string& url) {
    MetricState& s = RunScoped<MetricState>::Get();
    try {
        engine::WebGet::Get(
            url,
            [](const std::string&) {
                MetricState& done = RunScoped<MetricState>::Get();
                done.sent = engine::SaturatingAdd(done.sent, 1);
            },
            // Warnings: an error would come back through the error tracker as a crash metric,
            // and a failing endpoint would report its own failures.
            [](const std::string& error) {
                MetricState& done = RunScoped<MetricState>::Get();
                done.failed = engine::SaturatingAdd(done.failed, 1);
                engine::Log::Warning("Error send event: " + error);
            },
            kAnswerCap);
        s.started = engine::SaturatingAdd(s.started, 1);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Error Send Event!") + e.what());
    }
}

void ZelvaneMetricLogger::LogExitSummary() {
    const MetricState* s = RunScoped<MetricState>::Find();
    if (!s || s->started == 0) return;
    const int32_t unanswered = s->started - s->sent - s->failed;
    std::string line = "Metrics: " + std::to_string(s->sent) + " event(s) sent, " +
                       std::to_string(s->failed) + " failed";
    if (unanswered > 0) line += ", " + std::to_string(unanswered) + " unanswered at exit";
    engine::Log::Info(line);
}

}  // namespace ZelvaneSDK
