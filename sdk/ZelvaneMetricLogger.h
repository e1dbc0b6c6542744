#pragma once
// Metric events over HTTP, where the native plug-in is not available: one GET per event with
// every value in the query string, fire and forget. Nothing is queued or stored; the only retry
// is the HTTP client's, when a kept connection turns out dead.
#include <string>
#include <utility>
#include <vector>

namespace ZelvaneSDK {

// The request being built: base address and path, then the parameters in the order set.
class MetricParams {
public:
    explicit MetricParams(std::string url) : _url(std::move(url)) {}
    void Set(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& Params() const { return _params; }
    // url, then "&name=value" for each parameter, values query-encoded.
    std::string ToUrl() const;

private:
    std::string _url;
    std::vector<std::pair<std::string, std::string>> _params;
};

class ZelvaneMetricLogger {
public:
    // url with the eleven base parameters set.
    static MetricParams GetBaseParam(const std::string& url);

    static void LogAdEvent(const std::string& source, const std::string& adType,
                           const std::string& adEvent, const std::string& eventMessage,
                           const std::string& placementId);
    static void LogAdEvent(const std::string& source, const std::string& adType,
                           const std::string& adEvent, const std::string& placementId);
    static void LogGameEvent(const std::string& action);
    static void LogLevelEvent(int level, const std::string& event);
    static void LogMissionEvent(const std::string& event, int level);
    static void LogSessionEvent(const std::string& sessionAllParam,
                                const std::string& sessionDayParam,
                                const std::string& numberDayParam);
    static void LogCrashEvent(const std::string& type, const std::string& error,
                              const std::string& stackTrace);
    static void LogCrashEvent(const std::string& error, const std::string& description);

    // Sends one request; a failure only ever reaches the engine log.
    static void GetHttps(const std::string& url);

    // One log line: how many events of this run the endpoint took, how many failed and how
    // many were still unanswered. Nothing when the run sent none.
    static void LogExitSummary();
};

}  // namespace ZelvaneSDK
