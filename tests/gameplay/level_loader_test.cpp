// The level file's cache and download, against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "gameplay/LevelLoader.h"
#include "gameplay_test_util.h"

namespace {

// The shipped list with two marks: record 0's spaces and the parking coin value.
std::string Marked(int spaces, int coinValue) {
    LevelFileData data;
    std::string error;
    LevelFile::Apply(data, gptest::ShippedLevels(), error);
    data.levels[0].numberOfParkings = spaces;
    data.Parking_Coin_Value = coinValue;
    return LevelFile::Write(data);
}

class LevelLoaderTest : public gptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server_.Get(LevelLoader::kPath, [this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string error;
        const std::string defaults =
            gptest::ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml");
        ASSERT_TRUE(engine::Settings::Current().LoadText(
            defaults, "[endpoints]\nlevels = \"http://127.0.0.1:" + std::to_string(port_) + "\"\n",
            error))
            << error;
    }
    void TearDown() override {
        GameTest::TearDown();
        server_.stop();
        thread_.join();
        engine::Settings::Current() = engine::Settings();
    }
    std::string PhoneCache() const { return dataDir_ + "/levels.json"; }
    // Frames until the loader's download has come back (and its cache write is done).
    void AwaitDownload() {
        // Generous: under a loaded sanitizer run a loopback answer can take seconds.
        for (int i = 0; i < 2000; ++i) {
            Step();
            if (requests_ > 0 && !LevelLoader::Instance()->_loading) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        LevelLoader::Instance()->FlushWrites();
        // Lines logged by the cache writer reach the log at the next frame.
        Step();
    }
    int ShownSpaces() {
        int n = 0;
        for (auto* space : platform()->parkingSpaces) n += space->activeSelf();
        return n;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    int status_ = 200;
    std::string body_;
};

TEST_F(LevelLoaderTest, AddressIsTheEndpointAndTheFixedPath) {
    body_ = Marked(2, 10);
    Start();
    EXPECT_EQ(LevelLoader::configURL,
              "http://127.0.0.1:" + std::to_string(port_) + "/storage/Tollbrook/levels.json");
}

TEST_F(LevelLoaderTest, CacheBuildsTheFirstStageAndTheDownloadReplacesItAfterwards) {
    AsPhone();
    gptest::WriteFile(PhoneCache(), Marked(7, 11));
    body_ = Marked(2, 33);
    Start();
    // Built from the cache, before the download arrived.
    EXPECT_EQ(ShownSpaces(), 7);
    EXPECT_EQ(settings()->Parking_Coin_Value, 11);
    AwaitDownload();
    EXPECT_EQ(requests_, 1);
    EXPECT_EQ(settings()->Parking_Coin_Value, 33);
    EXPECT_EQ(settings()->levels[0].numberOfParkings, 2);
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), body_);
    // The stage on screen stays as it was built.
    EXPECT_EQ(ShownSpaces(), 7);
    // The shipped list is not the cache on a phone.
    EXPECT_EQ(gptest::ReadFile(assetsDir_ + "/levels.json"), gptest::ShippedLevels());
}

TEST_F(LevelLoaderTest, WithoutACacheTheScenesListServesAndTheDownloadIsCached) {
    AsPhone();
    body_ = Marked(4, 12);
    Start();
    EXPECT_EQ(settings()->levels[0].numberOfParkings, [] {
        LevelFileData d;
        std::string e;
        LevelFile::Apply(d, gptest::ShippedLevels(), e);
        return d.levels[0].numberOfParkings;
    }());
    AwaitDownload();
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), body_);
}

TEST_F(LevelLoaderTest, BadDownloadIsLoggedAndNeitherAppliedNorCached) {
    AsPhone();
    gptest::LogRecorder log;
    body_ = Marked(4, 12);
    body_.replace(body_.find("\"numberOfParkings\":4"), 21, "\"numberOfParkings\":0");
    Start();
    const std::string before = LevelFile::Write(*settings());
    AwaitDownload();
    ASSERT_EQ(log.Starting("Error load levels: ").size(), 1u);
    EXPECT_NE(log.Starting("Error load levels: ")[0].find("numberOfParkings must be 1 to 20"),
              std::string::npos);
    EXPECT_EQ(LevelFile::Write(*settings()), before);
    EXPECT_FALSE(engine::Files::Exists(PhoneCache()));
}

TEST_F(LevelLoaderTest, ServerErrorIsLoggedAndChangesNothing) {
    AsPhone();
    gptest::WriteFile(PhoneCache(), Marked(6, 14));
    gptest::LogRecorder log;
    status_ = 404;
    body_ = "missing";
    Start();
    AwaitDownload();
    ASSERT_EQ(log.Starting("ERROR: ").size(), 1u);
    EXPECT_EQ(settings()->Parking_Coin_Value, 14);
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), Marked(6, 14));
}

TEST_F(LevelLoaderTest, EmptyAnswerIsLoggedAndChangesNothing) {
    AsPhone();
    gptest::WriteFile(PhoneCache(), Marked(6, 14));
    gptest::LogRecorder log;
    body_ = "";
    Start();
    AwaitDownload();
    ASSERT_EQ(requests_, 1);
    ASSERT_EQ(log.Starting("Error load levels: ").size(), 1u);
    EXPECT_NE(log.Starting("Error load levels: ")[0].find("served empty"), std::string::npos);
    EXPECT_EQ(settings()->Parking_Coin_Value, 14);
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), Marked(6, 14));
}

TEST_F(LevelLoaderTest, RefreshAppliesButKeepsAnExistingCache) {
    AsPhone();
    gptest::WriteFile(PhoneCache(), Marked(6, 14));
    body_ = Marked(6, 14);
    Start();
    AwaitDownload();
    body_ = Marked(3, 21);
    // Counted before the refresh: the server may see the request before the next line runs.
    const int before = requests_;
    LevelLoader::Instance()->UpdateLevels();
    // A second refresh while one runs starts nothing.
    LevelLoader::Instance()->UpdateLevels();
    AwaitDownload();
    EXPECT_EQ(requests_, before + 1);
    EXPECT_EQ(settings()->Parking_Coin_Value, 21);
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), Marked(6, 14));

    // Without a cache the refresh writes one.
    std::filesystem::remove(PhoneCache());
    body_ = Marked(5, 22);
    LevelLoader::Instance()->UpdateLevels();
    AwaitDownload();
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), body_);
}

TEST_F(LevelLoaderTest, DesktopCachesInTheDataFolderAndNeverWritesTheShippedList) {
    // An earlier version cached beside the shipped data: that file is left as it is.
    const std::string oldPlace = assetsDir_ + "/levels.json";
    gptest::WriteFile(oldPlace, Marked(8, 13));
    body_ = Marked(5, 17);
    Start();
    AwaitDownload();
    EXPECT_EQ(LevelLoader::CachePath(), dataDir_ + "/levels.json");
    EXPECT_EQ(settings()->Parking_Coin_Value, 17);
    EXPECT_EQ(gptest::ReadFile(dataDir_ + "/levels.json"), body_);
    EXPECT_EQ(gptest::ReadFile(oldPlace), Marked(8, 13));
    engine_.reset();

    // The next start builds from the data folder's cache.
    body_ = Marked(5, 17);
    Start();
    EXPECT_EQ(settings()->levels[0].numberOfParkings, 5);
    AwaitDownload();
    engine_.reset();

    // A data folder that cannot be written: the write fails with a log line and the game goes on.
    engine::PlatformConfig pc;
    pc.dataDir = "/proc/self/tollbrook";
    pc.assetsDir = assetsDir_;
    engine::Platform::Configure(pc);
    gptest::LogRecorder log;
    body_ = Marked(4, 18);
    Start();
    AwaitDownload();
    Step();
    EXPECT_EQ(settings()->Parking_Coin_Value, 18);
    EXPECT_EQ(log.CountContaining("could not be cached"), 1u);
    game()->HideAndPlay();
    Run(1);
    EXPECT_NE(platform(), nullptr);
    EXPECT_EQ(gptest::ReadFile(oldPlace), Marked(8, 13));
}

TEST_F(LevelLoaderTest, UnreadableCacheCountsAsAbsent) {
    AsPhone();
    std::filesystem::create_directories(PhoneCache() + "/inside");
    body_ = Marked(3, 16);
    Start();
    ASSERT_NE(platform(), nullptr);
    EXPECT_EQ(settings()->Parking_Coin_Value, 10);
    AwaitDownload();
    EXPECT_EQ(settings()->Parking_Coin_Value, 16);
}

// On a real clock the cache is read and parsed on a worker while frames go on; the first stage
// is built when it is in place, and only then does the download start.
TEST_F(LevelLoaderTest, OnARealClockTheStageWaitsForTheCacheReadOffTheMainThread) {
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> write;
        int spaces, coinValue;  // of the stage built
        size_t refused;         // "Error load levels" lines
    };
    const int shippedSpaces = [] {
        LevelFileData d;
        std::string e;
        LevelFile::Apply(d, gptest::ShippedLevels(), e);
        return d.levels[0].numberOfParkings;
    }();
    const Row rows[] = {
        {"cache", [](const std::string& p) { gptest::WriteFile(p, Marked(7, 11)); }, 7, 11, 0},
        {"malformed cache",
         [](const std::string& p) {
             gptest::WriteFile(p, "{\"levels\": [{\"numberOfParkings\": 0}]}");
         },
         shippedSpaces, 10, 1},
        {"unreadable cache",
         [](const std::string& p) { std::filesystem::create_directories(p + "/inside"); },
         shippedSpaces, 10, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AsPhone();
        std::filesystem::remove_all(PhoneCache());
        row.write(PhoneCache());
        body_ = Marked(2, 33);
        requests_ = 0;
        gptest::LogRecorder log;
        Start(7, false);
        for (int i = 0; i < 2000 && !platform(); ++i) {
            EXPECT_EQ(requests_, 0) << "the download waits for the cache";
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(platform(), nullptr);
        EXPECT_EQ(ShownSpaces(), row.spaces);
        EXPECT_EQ(settings()->Parking_Coin_Value, row.coinValue);
        EXPECT_EQ(log.Starting("Error load levels: ").size(), row.refused);
        AwaitDownload();
        EXPECT_EQ(settings()->Parking_Coin_Value, 33);
        engine_.reset();
    }
}

TEST_F(LevelLoaderTest, ApplyThroughTheLoaderRefusesWithoutSaving) {
    AsPhone();
    Start();
    gptest::LogRecorder log;
    const std::string before = LevelFile::Write(*settings());
    LevelLoader::Instance()->ProcessJsonNotForced("{\"levels\": 3}", true);
    LevelLoader::Instance()->ProcessJsonNotForced("", true);
    LevelLoader::Instance()->FlushWrites();
    EXPECT_EQ(log.Starting("Error load levels: ").size(), 1u);
    EXPECT_EQ(LevelFile::Write(*settings()), before);
    EXPECT_FALSE(engine::Files::Exists(PhoneCache()));
    LevelLoader::Instance()->ProcessJsonNotForced(Marked(9, 19), false);
    LevelLoader::Instance()->FlushWrites();
    EXPECT_EQ(settings()->levels[0].numberOfParkings, 9);
    EXPECT_EQ(gptest::ReadFile(PhoneCache()), Marked(9, 19));
}

// No endpoint set is offline: one plain line at start, no request, no error on refreshes.
class LevelLoaderOfflineTest : public gptest::GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        engine::Settings::Current() = engine::Settings();
    }
};

TEST_F(LevelLoaderOfflineTest, EmptyEndpointIsOfflineAndSaysSoOnce) {
    std::string error;
    const std::string defaults =
        gptest::ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml");
    ASSERT_TRUE(engine::Settings::Current().LoadText(defaults, "", error)) << error;
    ASSERT_EQ(engine::Settings::Current().GetString("endpoints.levels"), "");
    gptest::LogRecorder log;
    Start();
    EXPECT_EQ(LevelLoader::configURL, "");
    // Three refreshes, as every third restart asks for one.
    for (int restart = 0; restart < 3; ++restart) {
        LevelLoader::Instance()->UpdateLevels();
        EXPECT_FALSE(LevelLoader::Instance()->_loading);
    }
    Run(1);
    EXPECT_EQ(log.Count("Level-file endpoint not set: the cached or shipped level list serves"),
              1u);
    EXPECT_TRUE(log.Starting("ERROR: ").empty());
    // The shipped list serves, and nothing was cached.
    EXPECT_EQ(LevelFile::Write(*settings()), [] {
        LevelFileData d;
        std::string e;
        LevelFile::Apply(d, gptest::ShippedLevels(), e);
        return LevelFile::Write(d);
    }());
    EXPECT_FALSE(engine::Files::Exists(dataDir_ + "/levels.json"));
}

}  // namespace
