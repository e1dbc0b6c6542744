#pragma once
// A whole run for the telemetry tests: settings, platform facts, preference store and a headless
// engine in a temporary folder, a loopback server that records every request, the plug-in
// stand-in on a simulated Android phone, and a recorder of engine-log lines.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/WebGet.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "standins/PluginStandin.h"
#include "support/Files.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace sdktest {

using TempDir = tbtest::TempDir;

using LogRecorder = tbtest::LogRecorder;

// Answers every GET with 200 and keeps the raw request targets in arrival order.
class CaptureServer {
public:
    // Returns only once the server is accepting requests, so a test can use it at once.
    CaptureServer() {
        // Closes each connection after one request, so an idle kept-alive connection does not hold
        // on to a server thread.
        _server.set_keep_alive_max_count(1);
        _server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // Requests are handled on the server's own threads while the test reads from another,
            // so the list is guarded on both sides.
            std::lock_guard lock(_mutex);
            _targets.push_back(req.target);
            res.set_content("ok", "text/plain");
        });
        // The system picks a free port, which lets tests run side by side. Binding happens before
        // the thread starts, so the port is already known for BaseUrl.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CaptureServer() { Stop(); }
    // May be called early by a test and again by the destructor; after the first join the thread
    // is no longer joinable and the call returns.
    void Stop() {
        if (!_thread.joinable()) return;
        _server.stop();
        _thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    int port() const { return _port; }
    // Returns a copy made under the lock, so the caller can go through it while requests still
    // arrive.
    std::vector<std::string> Targets() const {
        std::lock_guard lock(_mutex);
        return _targets;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<std::string> _targets;
};

using tbtest::ReadFile;

struct RunOptions {
    engine::PlatformKind kind = engine::PlatformKind::Desktop;
    std::string metricsUrl;
    // Android: the plug-in stand-in answers from these; no stand-in when installStandin is off.
    bool installStandin = true;
    standins::PluginSettings plugin;
};

// One run of the game's services, torn down in reverse order.
class ServiceRun {
public:
    explicit ServiceRun(const RunOptions& options) {
        std::string error;
        std::string defaults = ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml");
        // The address is put into the TOML text as it is, so it must not contain quotes or
        // backslashes. It overrides only the metrics endpoint; the rest comes from the shipped
        // settings file.
        std::string config = "[endpoints]\nmetrics = \"" + options.metricsUrl + "\"\n";
        EXPECT_TRUE(engine::Settings::Current().LoadText(defaults, config, error)) << error;

        engine::PlatformConfig pc;
        pc.kind = options.kind;
        pc.dataDir = _dir.path();
        pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
        // The tests for device facts expect these fixed values back: version 1.2.3, a package name
        // built on this bundle id, "English" for the locale and "CET" for the time zone.
        pc.version = "1.2.3";
        pc.bundleId = "com.tollbrook.game";
        pc.locale = "en_US.UTF-8";
        pc.timeZone = "Europe/Berlin";
        engine::Platform::Configure(pc);
        engine::Prefs::Open(_dir.path());

        engine::EngineConfig ec;
        ec.virtualClock = true;
        // A fixed seed, so that random choices come out the same in every test run.
        ec.seed = 7;
        _engine = std::make_unique<engine::Engine>(ec);

        if (options.kind == engine::PlatformKind::Android && options.installStandin) {
            _standin = std::make_shared<standins::PluginStandin>(options.plugin, EventsPath(),
                                                                 engine::Platform::DeviceId());
            engine::JavaBridge::Install(_standin);
        }
    }

    ~ServiceRun() {
        // The engine goes first, while the bridge and the preferences it may use are still there.
        // The temporary folder is deleted after this body, when the members are destroyed.
        _engine.reset();
        engine::JavaBridge::Install(nullptr);
        _standin.reset();
        engine::Prefs::Close();
    }

    engine::Engine& engine() { return *_engine; }
    // Null unless the run is on Android with installStandin on.
    standins::PluginStandin* standin() { return _standin.get(); }
    std::string EventsPath() const {
        return _dir.path() + "/" + standins::PluginStandin::kEventsFile;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) _engine->Step();
    }

    // Steps frames until no request is in flight, so the server has seen all that was sent.
    void DrainHttp() {
        auto& client = _engine->GetSystem<engine::HttpSystem>().client();
        // One frame is always stepped, so work raised just before the call gets a chance to run
        // before Pending is looked at.
        _engine->Step();
        // Gives up after 2000 rounds of 2 ms, about four seconds of sleeping, so a stuck request
        // fails the check below instead of hanging the test.
        for (int i = 0; i < 2000 && client.Pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            _engine->Step();
        }
        EXPECT_EQ(client.Pending(), 0u) << "requests still in flight";
    }

    // The stand-in's JSON lines, each parsed.
    std::vector<nlohmann::json> PluginEvents() {
        std::vector<nlohmann::json> out;
        if (!_standin) return out;
        _standin->Flush();
        std::istringstream lines(ReadFile(EventsPath()));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

private:
    // Declared first so that it is destroyed last, after everything that keeps files in it.
    TempDir _dir;
    std::unique_ptr<engine::Engine> _engine;
    std::shared_ptr<standins::PluginStandin> _standin;
};

// A JSON line as the stand-in's logger writes it, for comparisons.
inline nlohmann::json LoggerCall(const std::string& method, nlohmann::json args) {
    // The JSON library turns a list of pairs that each start with a string into an object, so this
    // is an object with three keys.
    return {{"class", "com.quabe.metric.helper.Logger"}, {"method", method}, {"args", args}};
}

// An activity argument is logged as an object holding just its class name, so it compares equal in
// every run.
inline nlohmann::json Activity() {
    return {{"class", standins::PluginStandin::kActivityClass}};
}

// The query parameters of a request target after its path's own "metric" and "value", as
// (name, raw encoded value) pairs.
inline std::vector<std::pair<std::string, std::string>> Params(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t q = target.find('?');
    if (q == std::string::npos) return out;
    std::string query = target.substr(q + 1);
    size_t start = 0;
    // The "<=" lets an empty last part through. "/m?x=1&y&z=" gives (x, 1), (y, empty) and (z,
    // empty), while "/m?" gives one pair of empty strings.
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        // For the last parameter amp is npos; the length is then far too large and substr cuts it
        // at the end of the query.
        std::string part = query.substr(start, amp - start);
        size_t eq = part.find('=');
        out.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
        // Must leave here, since npos + 1 wraps round to 0 and the loop would start again from the
        // first parameter.
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

}  // namespace sdktest
