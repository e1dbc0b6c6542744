// Metric events over HTTP: the request format, each event's parameters, what is dropped off the
// phones, failures that stay in the engine log, the answer's cap and the count said at exit.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "ads/AdsLogger.h"
#include "crosspromo/CrossPromoLogger.h"
#include "rateus/RateUsLogger.h"
#include "sdk/GameLog.h"
#include "sdk/Zelvane.h"
#include "sdk/ZelvaneMetricLogger.h"
#include "sdk_test_util.h"
#include "session/SessionLogger.h"

namespace {

using AdsSystem::AD_EVENT;
using AdsSystem::AD_SOURCE;
using AdsSystem::AD_TYPE;
using AdsSystem::AdsLogger;
using engine::PlatformKind;
using sdktest::CaptureServer;
using sdktest::Params;
using sdktest::RunOptions;
using sdktest::ServiceRun;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The tests raise events through the game's loggers, let DrainHttp see the requests through, then
// read what arrived from server.Targets(). Start may be called more than once in a test; the
// server stays the same and keeps its earlier requests, so such tests compare counts before and
// after.
class MetricsTest : public ::testing::Test {
protected:
    // An empty url stands for the fixture's own capture server; tests that need a dead or a
    // selective endpoint pass their own address.
    void Start(PlatformKind kind = PlatformKind::Desktop, std::string url = "") {
        RunOptions o;
        o.kind = kind;
        o.metricsUrl = url.empty() ? server.BaseUrl() : url;
        // Without this reset make_unique would build the new run while the old one still lives,
        // since the assignment lets go of the old one only afterwards.
        run.reset();  // one engine at a time
        run = std::make_unique<ServiceRun>(o);
        ZelvaneSDK::Zelvane::Init();
    }
    void TearDown() override { run.reset(); }

    CaptureServer server;
    std::unique_ptr<ServiceRun> run;
};

TEST_F(MetricsTest, BaseParametersComeFirstInTheirOrder) {
    Start();
    GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 4);
    // Requests are answered in the background, so the targets are read only after draining.
    run->DrainHttp();

    auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_TRUE(targets[0].starts_with("/602?metric=InGameEvents&value=1&device_id="))
        << targets[0];
    // Params splits the query but leaves the values escaped, which is why the expectations here
    // and below contain %2f and + rather than plain text.
    Pairs p = Params(targets[0]);
    std::vector<std::string> names;
    for (auto& [n, v] : p) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "metric", "value", "device_id", "device_model", "device_type", "time_zone",
                         "version", "locale", "package_name", "dayOfInstall", "timeOfInstall",
                         "ios_version", "install_time_passed", "level", "event"}));
    // Two leading pairs, eleven base parameters and the event's own two: 2 + 11 + 2 = 15. The
    // fixed indices below rely on it.
    ASSERT_EQ(p.size(), 15u);
    EXPECT_EQ(p[2].second, engine::Platform::DeviceId());
    EXPECT_EQ(p[4].second, "Desktop");
    EXPECT_EQ(p[5].second, "CET");
    EXPECT_EQ(p[6].second, "1.2.3");
    EXPECT_EQ(p[7].second, "English");
    EXPECT_EQ(p[8].second, "com.tollbrook.game.TEST");
    // The slashes and colons of the stored install date and time go out as lower-case escapes.
    EXPECT_TRUE(std::regex_match(p[9].second, std::regex(R"(\d\d%2f\d\d%2f\d{4})"))) << p[9].second;
    EXPECT_TRUE(std::regex_match(p[10].second, std::regex(R"(\d\d%3a\d\d%3a\d\d)")))
        << p[10].second;
    std::string day = engine::Prefs::GetString("INSTALL_DAY_APP");
    // Rebuilds the escaped form from the stored text by skipping the slashes at positions 2 and 5:
    // AB/CD/EFGH becomes AB%2fCD%2fEFGH.
    EXPECT_EQ(p[9].second, day.substr(0, 2) + "%2f" + day.substr(3, 2) + "%2f" + day.substr(6));
    EXPECT_EQ(p[11].second, "");  // no Android API level on a desktop
    EXPECT_EQ(p[12].second, "0");
}

TEST_F(MetricsTest, ValuesAreEncodedAsTheEndpointExpects) {
    Start();
    // One text with every kind of character: a space becomes +, while the slash, colon, quote and
    // tilde become lower-case escapes. Brackets, !, *, -, . and _ stay as they are. The two last
    // bytes before the bracket are one UTF-8 letter, and each byte is escaped on its own.
    RateUsSystem::RateUsLogger::LogEvent("Rate it: 5/5 'great' \xc3\xb1 (ok)!*-._~");
    run->DrainHttp();
    auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_TRUE(
        targets[0].ends_with("&game_action=Rate+it%3a+5%2f5+%27great%27+%c3%b1+(ok)!*-._%7e"))
        << targets[0];
}

// One event and the request it must cause. path is the start of the target, up to where the base
// parameters begin; tail is what follows them, with the values in escaped form.
struct EventCase {
    const char* name;
    std::function<void()> raise;
    const char* path;
    Pairs tail;
};

TEST_F(MetricsTest, EachEventSendsItsParametersInOrder) {
    Start();
    const std::vector<EventCase> cases = {
        {"ad event with an error text",
         [] {
             // The call gives the error text before the placement, but the request carries
             // placement_id before event_message.
             AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::INTER, AD_EVENT::FAILED, "No fill",
                                 "0001_2");
         },
         "/602?metric=AdEventsTracking&value=1&",
         {{"source", "FB"},
          {"ad_type", "INTER"},
          {"ad_event", "FAILED"},
          {"placement_id", "0001_2"},
          {"event_message", "No+fill"}}},
        {"ad event with an empty error and placement",
         [] {
             // Empty texts are still sent as empty parameters, so this form of the event has five
             // pairs whatever its contents.
             AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::BANNER, AD_EVENT::FAILEDONWATCH, "",
                                 "");
         },
         "/602?metric=AdEventsTracking&value=1&",
         {{"source", "ADMOB"},
          {"ad_type", "BANNER"},
          {"ad_event", "FAILEDONWATCH"},
          {"placement_id", ""},
          {"event_message", ""}}},
        {"ad event with a placement",
         [] {
             // The form without an error text leaves event_message out altogether, so the tail is
             // four pairs long.
             AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::REWARDED, AD_EVENT::LOADED,
                                 "ca-app-pub-0/1");
         },
         "/602?metric=AdEventsTracking&value=1&",
         {{"source", "ADMOB"},
          {"ad_type", "REWARDED"},
          {"ad_event", "LOADED"},
          {"placement_id", "ca-app-pub-0%2f1"}}},
        {"passed level",
         [] { GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 4); },
         "/602?metric=InGameEvents&value=1&",
         {{"level", "4"}, {"event", "PASSLEVEL"}}},
        {"restart",
         [] { GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::RESTART, 12); },
         "/602?metric=InGameEvents&value=1&",
         {{"level", "12"}, {"event", "RESTART"}}},
        {"session report",
         [] { SessionSystem::SessionLogger::LogTimeEvent(12, 3, 2); },
         "/602?metric=SESSIONS_15&value=1&",
         {{"sessionAll", "12"}, {"sessionDay", "3"}, {"numberDay", "2"}}},
        {"rate-us action",
         [] { RateUsSystem::RateUsLogger::LogEvent("RATE_4_STARS"); },
         "/602?metric=InGameEvents&value=1&",
         {{"game_action", "RATE_4_STARS"}}},
        {"exception",
         [] { engine::Log::Exception("Bad state at a/b", "at Car.Park()\nat Game.Update()"); },
         "/602?metric=crashes&value=1&",
         {{"isUnity", "True"},
          {"type", "EXCEPTION"},
          {"error", "Bad+state+at+a%2fb"},
          {"stackTrace", "at+Car.Park()%0aat+Game.Update()"}}},
        {"error",
         [] { engine::Log::Write(engine::LogType::Error, "Oops", "trace two"); },
         "/602?metric=crashes&value=1&",
         {{"isUnity", "True"}, {"type", "ERROR"}, {"error", "Oops"}, {"stackTrace", "trace+two"}}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the requests of the earlier cases, so each case is measured by growth:
        // exactly one more, and that one is the last.
        size_t before = server.Targets().size();
        c.raise();
        run->DrainHttp();
        auto targets = server.Targets();
        ASSERT_EQ(targets.size(), before + 1);
        const std::string& t = targets.back();
        EXPECT_TRUE(t.starts_with(c.path)) << t;
        Pairs p = Params(t);
        // The metric and value, the eleven base parameters, then the event's own. The session
        // report, with three of its own, comes to 16.
        ASSERT_EQ(p.size(), 2 + 11 + c.tail.size()) << t;
        // Only the last pairs are compared here; the base parameters and their order have a test
        // of their own above.
        EXPECT_EQ(Pairs(p.end() - static_cast<long>(c.tail.size()), p.end()), c.tail) << t;
    }
}

TEST_F(MetricsTest, OffThePhonesRetentionCrossPromoAndPlainAdEventsStayLocal) {
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::IOS}) {
        SCOPED_TRACE(engine::PlatformKindName(kind));
        Start(kind);
        // Taken after Start, because the second round begins with the first round's session report
        // already on the server.
        size_t before = server.Targets().size();
        SessionSystem::SessionLogger::LogRetentionEvent();
        CrossPromoSystem::Log::CrossPromoLogger::LogEvent(CrossPromoSystem::CROSS_TYPE::INTER,
                                                          CrossPromoSystem::CROSS_EVENT::SHOWED,
                                                          "Rail Rush");
        // This form has neither a placement nor an error text, unlike the ad events that are sent
        // elsewhere in this file.
        AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::BANNER, AD_EVENT::DISABLE);
        run->DrainHttp();
        EXPECT_EQ(server.Targets().size(), before);
        // ...while a session report on the same platform does go out.
        SessionSystem::SessionLogger::LogTimeEvent(1, 1, 1);
        run->DrainHttp();
        EXPECT_EQ(server.Targets().size(), before + 1);
        if (kind == PlatformKind::IOS) {
            // The package name carries a suffix for the platform: .IOS here, .TEST on the desktop.
            EXPECT_NE(server.Targets().back().find("&package_name=com.tollbrook.game.IOS&"),
                      std::string::npos);
        }
    }
}

TEST_F(MetricsTest, AFailedRequestIsLoggedAndTheOtherSubscribersCarryOn) {
    // Started only to be given a free port; once it is stopped, a connection to that address
    // fails.
    CaptureServer closed;
    std::string deadUrl = closed.BaseUrl();
    closed.Stop();  // nothing listens there any more
    Start(PlatformKind::Desktop, deadUrl);
    sdktest::LogRecorder log;
    int seen = 0;
    engine::Subscription id = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](std::string, std::string, std::string, std::string) { ++seen; });

    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::SHOW, "unit");
    // Checked before any draining: the subscriber is called within LogEvent itself and does not
    // wait for the request.
    EXPECT_EQ(seen, 1);
    run->DrainHttp();
    run->DrainHttp();
    EXPECT_GE(log.CountContaining("Error send event: ", engine::LogType::Warning), 1u);
    // The telemetry's own failure is no crash: no crash metric follows it, so nothing more
    // fails and no error reaches the tracker.
    run->Frames(30);
    run->DrainHttp();
    // Still exactly one after thirty more frames. Had the warning been turned into a crash metric,
    // that request would have failed at the same dead address and added a second line.
    EXPECT_EQ(log.CountContaining("Error send event: ", engine::LogType::Warning), 1u);
    EXPECT_EQ(log.CountContaining("Error send event: ", engine::LogType::Error), 0u);
    id.Reset();
}

// A metrics endpoint on loopback whose answers depend on the metric: crash reports are refused,
// session reports wait until released, an "endless" level event is answered without end.
class SortingServer {
public:
    SortingServer() {
        _server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string metric = req.get_param_value("metric");
            if (metric == "crashes") {
                res.status = 500;
                return;
            }
            // Waits in steps of 10 ms, at most 1000 of them, so a test that never releases the
            // answer is held up for about ten seconds and not for good.
            if (metric == "SESSIONS_15")
                for (int i = 0; i < 1000 && !_release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (req.get_param_value("event") != "ENDLESS") {
                res.set_content("OK\n", "text/plain");
                return;
            }
            // A chunked answer needs no length in advance. The loop writes 1 KiB blocks until the
            // client hangs up, which makes write fail, or until the release; returning false then
            // ends the answer.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                const std::string block(1024, 'z');
                while (!_release && sink.write(block.data(), block.size())) {
                }
                return false;
            });
        });
        // Binding comes before the thread starts, so the port the system picked is known to the
        // constructor and BaseUrl can use it.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SortingServer() {
        // The release has to come first: a handler still waiting or still writing would otherwise
        // keep the server thread busy and join would wait for it.
        _release = true;
        _server.stop();
        _thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    void Release() { _release = true; }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    // Atomic because the test thread sets it while the server's handlers read it. Its initial
    // value is in place before the constructor's body starts the thread.
    std::atomic<bool> _release{false};
};

TEST_F(MetricsTest, AtExitOneLineSaysWhatWasSentFailedAndStillUnanswered) {
    SortingServer sorting;
    Start(PlatformKind::Desktop, sorting.BaseUrl());
    engine::HttpClient& client = run->engine().GetSystem<engine::HttpSystem>().client();
    sdktest::LogRecorder log;
    GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 2);
    GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 3);
    engine::Log::Write(engine::LogType::Error, "Oops", "at Car.Park()");
    // The four events end differently: two levels answered, the error refused with 500, and this
    // session report held back.
    SessionSystem::SessionLogger::LogTimeEvent(1, 1, 1);
    run->Frames(1);
    // Frames take in the answers, so they have to run between the waits. The loop stops as soon as
    // one request is left and gives up after 2000 rounds of 2 ms, about four seconds.
    for (int i = 0; i < 2000 && client.Pending() > 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        run->Frames(1);
    }
    ASSERT_EQ(client.Pending(), 1u) << "only the session report is held";
    ZelvaneSDK::ZelvaneMetricLogger::LogExitSummary();
    EXPECT_TRUE(log.Has("Metrics: 2 event(s) sent, 1 failed, 1 unanswered at exit"));

    sorting.Release();
    run->DrainHttp();
    ZelvaneSDK::ZelvaneMetricLogger::LogExitSummary();
    // The held report now counts as sent, 2 + 1 = 3, and with nothing left unanswered that part of
    // the line is dropped.
    EXPECT_TRUE(log.Has("Metrics: 3 event(s) sent, 1 failed"));

    // A run that sent nothing has nothing to say.
    Start(PlatformKind::Desktop, sorting.BaseUrl());
    // A fresh recorder, so the two summaries above cannot be counted here.
    sdktest::LogRecorder quiet;
    ZelvaneSDK::ZelvaneMetricLogger::LogExitSummary();
    EXPECT_EQ(quiet.CountContaining("Metrics:", engine::LogType::Log), 0u);
}

TEST_F(MetricsTest, AnEndlessAnswerIsCutOffAfterAFewKiB) {
    SortingServer sorting;
    Start(PlatformKind::Desktop, sorting.BaseUrl());
    sdktest::LogRecorder log;
    // The event name is what makes the server answer without end. Draining comes back because the
    // client gives up: four blocks of 1024 bytes reach the 4096 limit and the next goes over it.
    GameAnalytics::GameLog::LogLevelEvent("ENDLESS", 2);
    run->DrainHttp();
    EXPECT_EQ(log.CountContaining("Error send event: Response larger than 4096 bytes",
                                  engine::LogType::Warning),
              1u);
}

TEST_F(MetricsTest, WithoutAnEndpointNothingIsSent) {
    RunOptions o;  // metrics left empty
    // Start is not used here, because it replaces an empty address with the capture server's.
    run = std::make_unique<ServiceRun>(o);
    ZelvaneSDK::Zelvane::Init();
    sdktest::LogRecorder log;
    GameAnalytics::GameLog::LogLevelEvent("PASSLEVEL", 2);
    GameAnalytics::GameLog::LogLevelEvent("PASSLEVEL", 3);
    run->DrainHttp();
    EXPECT_EQ(server.Targets().size(), 0u);
    // Two events but one line: the missing endpoint is mentioned once, not for each event.
    EXPECT_EQ(log.CountContaining("Metrics endpoint not set", engine::LogType::Log), 1u);
    // The level is stored even though nothing is sent, and the later call wins.
    EXPECT_EQ(engine::Prefs::GetInt("LOG_LEVEL_CURRENT"), 3);
}

}  // namespace
