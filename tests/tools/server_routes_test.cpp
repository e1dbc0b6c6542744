// The server's routes as the game meets them: its own HTTP client over HTTPS trusting the
// development certificate, the level file, the catalogue with its video addresses rewritten,
// the videos, and metrics recorded with every parameter in the order sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "gameplay/LevelLoader.h"
#include "sdk/AnalyticsKeys.h"
#include "sdk/MetricApi.h"
#include "sdk/ZelvaneMetricLogger.h"
#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;
using K = ZelvaneSDK::AnalyticsKeys;

// Each test starts with its own folder, a freshly made certificate and a client that trusts that
// certificate. The server is left to the test, through Start, since its arguments differ from case
// to case.
class ServerRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        // The certificate has to exist before the client is pointed at it. A fatal failure here
        // makes gtest skip the test body, so no test runs without a certificate.
        ASSERT_TRUE(srvtest::MakeCertificate(dir, cert, key));
        engine::HttpOptions o;
        o.caFile = cert;
        client = std::make_unique<engine::HttpClient>(o);
    }
    // Adds the fixture's certificate and key to the caller's arguments and hands over ownership:
    // the server lives as long as the test's own variable, which goes before the fixture's folder
    // does. The check is EXPECT because ASSERT cannot be used in a function that returns a value;
    // a failed start still returns the object, with the server's error output in the message.
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> args) {
        args.insert(args.end(), {"--cert", cert, "--key", key});
        auto s = std::make_unique<ServerProcess>(dir, args);
        EXPECT_TRUE(s->ok()) << srvtest::ReadFile(dir / "server.err");
        return s;
    }

    // Keep dir first: cert and key are built from it as the members initialise in order, and in
    // the reverse order of destruction the client goes before the folder.
    tbtest::TempDir dir;
    std::string cert = dir / "server.crt", key = dir / "server.key";
    std::unique_ptr<engine::HttpClient> client;
};

TEST_F(ServerRoutes, TheLevelFileIsServedOverHttpsAsTheFileHoldsIt) {
    std::string levels = dir / "levels.json";
    srvtest::WriteFile(levels, R"({"Parking_Coin_Value": 12, "levels": []})");
    auto server = Start({"--levels", levels});
    // rfind with position 0 can match only at the start, so this checks the prefix; the port after
    // the colon is free to vary.
    ASSERT_EQ(server->base.rfind("https://127.0.0.1:", 0), 0u) << server->base;

    engine::HttpResponse got = srvtest::Fetch(*client, server->base + LevelLoader::kPath);
    ASSERT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, srvtest::ReadFile(levels));

    // Without the development certificate the game refuses the server.
    engine::HttpClient untrusting;
    // The same address answered a moment ago, so the failure points at the certificate and not at
    // a server that is down.
    engine::HttpResponse refused = srvtest::Fetch(untrusting, server->base + LevelLoader::kPath);
    EXPECT_FALSE(refused.Ok());
}

TEST_F(ServerRoutes, TheCatalogueNamesVideosOnTheServerAndTheyAreServed) {
    std::string sample = std::string(TB_SOURCE_DIR) + "/tools/server/sample/catalogue.json";
    auto server = Start({"--promo", sample});
    std::string url = server->base + "/rest/games/getPromoList/0.1.0/com.tollbrook.game/dev-1";
    engine::HttpResponse got = srvtest::Fetch(*client, url);
    ASSERT_TRUE(got.Ok()) << got.error;
    json served = json::parse(got.body, nullptr, false);
    json original = json::parse(srvtest::ReadFile(sample));
    // With exceptions switched off, a body that is not JSON parses to a discarded value, which is
    // no object and stops the test here.
    ASSERT_TRUE(served.is_object()) << got.body;
    // The loop below walks the original's languages only; equal sizes rule out an extra one in the
    // served copy.
    ASSERT_EQ(served.size(), original.size());

    int videos = 0;
    for (auto& [language, groups] : original.items()) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (std::size_t e = 0; e < groups[g].size(); ++e) {
                json want = groups[g][e];
                json have = served[language][g][e];
                std::string video = want["videoUrl"];
                std::string name = video.substr(video.rfind('/') + 1);
                EXPECT_EQ(have["videoUrl"], server->base + "/promo/videos/" + name);
                // Everything else stays as the file has it.
                want.erase("videoUrl");
                have.erase("videoUrl");
                EXPECT_EQ(have, want);

                // The address is read from served again because have, a copy, has just lost its
                // own.
                engine::HttpBytesResponse bytes =
                    srvtest::FetchBytes(*client, served[language][g][e]["videoUrl"]);
                ASSERT_TRUE(bytes.Ok()) << bytes.error;
                std::string file =
                    srvtest::ReadFile(std::string(TB_SOURCE_DIR) + "/tools/server/sample/" + name);
                EXPECT_EQ(std::string(bytes.data.begin(), bytes.data.end()), file);
                ++videos;
            }
        }
    }
    // Without this count, a sample with no entries would pass through the loops with nothing
    // checked.
    EXPECT_EQ(videos, 4);

    // A client that reached the server as localhost is sent there for the videos too.
    engine::HttpResponse local =
        srvtest::Fetch(*client, "https://localhost:" + std::to_string(server->port) +
                                    "/rest/games/getPromoList/0.1.0/com.tollbrook.game/dev-1");
    ASSERT_TRUE(local.Ok()) << local.error;
    // The quotes are part of the search, so the whole JSON string must match and not just a piece
    // of a longer address.
    EXPECT_NE(local.body.find("\"https://localhost:" + std::to_string(server->port) +
                              "/promo/videos/sample-inter.mp4\""),
              std::string::npos);
}

TEST_F(ServerRoutes, AnEditedCatalogueIsServedAndABrokenEditLeavesTheLastGoodOne) {
    std::string file = dir / "catalogue.json";
    // The first raw string ends just inside the opening quote of the name and the second begins
    // with its closing quote. The name goes in unescaped, so it must hold no quotes or
    // backslashes.
    auto catalogue = [](const std::string& name) {
        return R"({"EN": [[{"type": "SMALL", "id": "1", "name": ")" + name +
               R"(", "videoUrl": "https://elsewhere.invalid/v/clip.mp4"}]]})";
    };
    srvtest::WriteFile(file, catalogue("First"));
    auto server = Start({"--promo", file});
    std::string url = server->base + "/rest/games/getPromoList/0.1.0/com.tollbrook.game/dev-1";
    // Fetches anew on every call. A body that is no object gives "?", which fails the comparison
    // instead of throwing.
    auto name = [&] {
        engine::HttpResponse got = srvtest::Fetch(*client, url);
        EXPECT_TRUE(got.Ok()) << got.error;
        json j = json::parse(got.body, nullptr, false);
        return j.is_object() ? j["EN"][0][0]["name"].get<std::string>() : std::string("?");
    };
    EXPECT_EQ(name(), "First");
    // Each edit gets a later time stamp, however fast the test runs.
    auto touch = [&, n = 1]() mutable {
        // Call it after the write, which sets the time itself. The first edit is stamped one
        // second ahead of now, the next one two.
        std::filesystem::last_write_time(
            file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(n++));
    };
    srvtest::WriteFile(file, "{\"EN\": [[{\"type\": ");
    touch();
    EXPECT_EQ(name(), "First");
    EXPECT_NE(server->Log().find("The changed promo catalogue is not used"), std::string::npos);
    // A good edit after the broken one shows that a refused catalogue does not end the reloading.
    srvtest::WriteFile(file, catalogue("Second"));
    touch();
    EXPECT_EQ(name(), "Second");
}

TEST_F(ServerRoutes, ACatalogueOrCertificateThatCannotBeUsedStopsTheStart) {
    std::string unsafe = dir / "unsafe.json", notJson = dir / "list.json";
    // The last part of this video address is "..", which as a file name would mean the parent
    // folder.
    srvtest::WriteFile(unsafe,
                       R"({"EN": [[{"type": "BIG", "videoUrl": "https://x.invalid/v/.."}]]})");
    srvtest::WriteFile(notJson, "[1, 2]");
    // The first three cases run with --http, so a missing certificate cannot be what stops them;
    // the last two leave it out because the certificate is their subject.
    const std::vector<std::vector<std::string>> cases{
        {"--http", "--promo", unsafe},
        {"--http", "--promo", notJson},
        {"--http", "--promo", dir / "missing.json"},
        {"--cert", dir / "missing.crt", "--key", key},
        {"--db", dir / "sub/elsewhere.db"},  // no certificate beside that database
    };
    // The folder exists, so the last case cannot fail merely for want of it.
    std::filesystem::create_directories(dir / "sub");
    for (auto args : cases) {
        args.insert(args.begin(), {srvtest::ServerBinary(), "--port", "0"});
        if (std::find(args.begin(), args.end(), "--db") == args.end())
            args.insert(args.end(), {"--db", dir / "m.db"});
        srvtest::ToolRun r = srvtest::Run(args, dir);
        // Three arguments were put in front, so args[3] is the first one of the case itself.
        EXPECT_EQ(r.code, 2) << args[3];
        EXPECT_FALSE(r.err.empty()) << args[3];
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/elsewhere.db"));
}

TEST_F(ServerRoutes, AMetricIsRecordedWithEveryParameterInTheOrderSent) {
    auto server = Start({});
    // Built the way the game builds it, values that need every kind of escape.
    ZelvaneSDK::MetricParams p(server->base + ZelvaneSDK::MetricApi::Crash);
    std::vector<std::pair<std::string, std::string>> sent{
        {K::DEVICE_ID, "dev-7"},
        {K::DEVICE_MODEL, "Test Box 3/4"},
        {K::INSTALL_TIME_PASSED, ""},
        {K::CRASH_IS_ENGINE, "True"},
        {K::CRASH_TYPE, "EXCEPTION"},
        {K::CRASH_ERROR, "Null 'ref' at a/b & c=d"},
        {K::CRASH_STACKTRACE, "Frame.One ()\nFrame.Two () \xc3\xb1\t!*()-._~"},
    };
    // The order of these calls is the order expected back from the store.
    for (auto& [n, v] : sent) p.Set(n, v);
    engine::HttpResponse got = srvtest::Fetch(*client, p.ToUrl());
    ASSERT_TRUE(got.Ok()) << got.error;

    auto rows =
        srvtest::Rows(server->db, "SELECT id, path, metric, device_id, query FROM requests");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "/602");
    EXPECT_EQ(rows[0][2], "crashes");
    EXPECT_EQ(rows[0][3], "dev-7");
    std::string url = p.ToUrl();
    EXPECT_EQ(rows[0][4], url.substr(url.find('?') + 1));  // the query exactly as sent

    // Every parameter reads back from the stored query, in the order sent.
    auto params = srvtest::Params(rows[0][4]);
    // The test sets neither of these two; they are expected ahead of everything it adds. The empty
    // install time must also come back, as an empty value and not as a gap.
    std::vector<std::pair<std::string, std::string>> want{{"metric", "crashes"}, {"value", "1"}};
    want.insert(want.end(), sent.begin(), sent.end());
    EXPECT_EQ(params, want);
}

TEST_F(ServerRoutes, EveryMetricPathTheGameSendsIsAnsweredAndRecorded) {
    auto server = Start({});
    using ZelvaneSDK::MetricApi;
    const std::vector<std::pair<const char*, const char*>> cases{
        {MetricApi::AdEvents, "AdEventsTracking"}, {MetricApi::GameEvent, "InGameEvents"},
        {MetricApi::CrossPromo, "CrossPromo"},     {MetricApi::Crash, "crashes"},
        {MetricApi::Session, "SESSIONS_15"},
    };
    for (auto& [path, metric] : cases) {
        ZelvaneSDK::MetricParams p(server->base + path);
        p.Set(K::DEVICE_ID, "dev-1");
        engine::HttpResponse got = srvtest::Fetch(*client, p.ToUrl());
        EXPECT_TRUE(got.Ok()) << path << ": " << got.error;
        EXPECT_EQ(got.status, 200) << path;
    }
    // Each request is answered before the next is sent, so ordering by id lines the rows up with
    // cases.
    auto rows = srvtest::Rows(server->db, "SELECT metric FROM requests ORDER BY id");
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i][0], cases[i].second);
}

}  // namespace
