#pragma once
// The maker's native helper plug-in as it answers through the Java bridge on a simulated Android
// phone. Its logger appends every call with its arguments as one JSON line to
// "plugin-events.jsonl" in the data folder; its platform and preference utilities answer from the
// settings table [plugin], connectivity from this machine's own network state; its ad calls are
// accepted and no ad is ever ready; its dialog answers through the listener proxy on the next
// frame. A call with an unknown class, method or argument list fails as Java would.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace engine {
class Settings;
}

namespace standins {

class PluginEventLog;

struct PluginSettings {
    int adMode = 3;
    std::map<std::string, std::string> placements;
    bool clientTrust = true;
    std::vector<std::string> installedPackages;
    int apiLevel = 33;
    // "positive", "negative" or "none" (the dialog stays open).
    std::string dialogAnswer = "positive";

    // Reads the table [plugin]; a missing key keeps the value above.
    static PluginSettings FromSettings(const engine::Settings& settings);
    // At start: false, with a message naming the key and what it accepts, when a value of
    // [plugin] is out of its range.
    static bool Check(const engine::Settings& settings, std::string& error);
};

class PluginStandin : public engine::JavaBridge {
public:
    static constexpr const char* kEventsFile = "plugin-events.jsonl";
    static constexpr const char* kActivityClass = "com.tollbrook.game.GameActivity";

    // eventsPath: the JSON-lines file; deviceId: the engine's id, from which the plug-in's own
    // stable id is made.
    PluginStandin(PluginSettings settings, const std::string& eventsPath,
                  const std::string& deviceId);
    ~PluginStandin() override;

    // Builds one from the process's settings and platform facts and installs it as the bridge.
    static std::shared_ptr<PluginStandin> Install();

    engine::JavaResult CurrentActivity() override;
    engine::JavaResult FindClass(const std::string& className) override;
    engine::JavaResult NewObject(const std::string& className,
                                 const engine::JavaArgs& args = {}) override;
    engine::JavaResult CallStatic(const engine::JavaRef& target, const std::string& method,
                                  const engine::JavaArgs& args = {}) override;
    engine::JavaResult Call(const engine::JavaRef& object, const std::string& method,
                            const engine::JavaArgs& args = {}) override;
    engine::JavaResult GetStatic(const engine::JavaRef& classRef,
                                 const std::string& field) override;
    engine::JavaResult NewProxy(const std::string& interfaceName,
                                engine::JavaProxyHandler handler) override;

    // A link the simulated phone opens, as a line of the events file.
    void RecordOpenURL(const std::string& url);
    // Returns once every logged call is in the events file.
    void Flush();
    const std::string& EventsPath() const;
    // The plug-in's own device id (not the engine's).
    const std::string& PluginDeviceId() const { return _deviceId; }
    // The ad callback proxy the activity was given, if any.
    engine::JavaRef AdCallback() const { return _adCallback; }

    struct Method;

private:
    engine::JavaResult Dispatch(const std::string& className, const std::string& method,
                                bool isStatic, const engine::JavaRef& self,
                                const engine::JavaArgs& args);
    void LogCall(const std::string& className, const std::string& method,
                 const engine::JavaArgs& args);
    void Answer(const engine::JavaRef& proxy, const std::string& method);
    void RegisterMethods();

    PluginSettings _settings;
    std::string _deviceId;
    std::unique_ptr<PluginEventLog> _events;
    engine::JavaRef _activity;
    engine::JavaRef _adCallback;
    std::multimap<std::string, std::shared_ptr<Method>> _methods;
};

}  // namespace standins
