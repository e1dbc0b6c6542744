// The stand-ins' settings tables: the shipped ones are valid, a value out of range is refused
// at start with a line naming the key, and the launcher will not start on one.
#include <cstdio>
#include <cstdlib>

#include "ads/ads_test_util.h"
#include "standins/AdNetworkSettings.h"

namespace {

TEST(StandinSettingsTest, OutOfRangeValuesAreRefusedNamingTheKey) {
    struct Case {
        const char* config;
        const char* key;  // empty: accepted
    };
    // The first row is the shipped table unchanged. The last two pass with fill_rate at 0.0 and at
    // 1, so both ends of its range are allowed, and whole numbers are accepted too. The
    // close_delay row shows that a delay has an upper limit as well as a lower one.
    const Case cases[] = {
        {"", ""},
        {"[standins.admob]\nfill_rate = 1.5\n", "standins.admob.fill_rate"},
        {"[standins.facebook]\nfill_rate = -0.1\n", "standins.facebook.fill_rate"},
        {"[standins.admob]\nlatency = -1.0\n", "standins.admob.latency"},
        {"[standins.facebook]\njitter = -0.5\n", "standins.facebook.jitter"},
        {"[standins.admob]\nreward_refused_rate = 2.0\n", "standins.admob.reward_refused_rate"},
        {"[standins.facebook]\nvideo_seconds = -3.0\n", "standins.facebook.video_seconds"},
        {"[standins.admob]\nclose_delay = 1e9\n", "standins.admob.close_delay"},
        {"[standins.admob]\nfill_rate = 0.0\nlatency = 0\n", ""},
        {"[standins.facebook]\nfill_rate = 1\nfail_while_showing = true\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        engine::Settings settings;
        std::string error;
        // Each row is laid over the shipped text and changes only the keys it names. Loading must
        // succeed even for a bad value, since the range check belongs to the validation below.
        ASSERT_TRUE(settings.LoadText(adstest::ShippedSettings(), c.config, error)) << error;
        const bool ok = standins::ValidateAdNetworkSettings(settings, error);
        EXPECT_EQ(ok, std::string(c.key).empty()) << error;
        if (!ok) {
            // rfind from position 0 can match only at the start, so the message must begin with
            // the full key.
            EXPECT_EQ(error.rfind(c.key, 0), 0u) << error;
        }
    }
}

TEST(StandinSettingsTest, TheReadValuesAreTheConfiguredOnes) {
    engine::Settings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadText(adstest::ShippedSettings(),
                                  "[standins.facebook]\nfill_rate = 0.25\nfailure_text = \"Gone\"\n"
                                  "close_delay = 4\n",
                                  error));
    standins::AdNetworkSettings s;
    // The table name selects which network's settings are read into s.
    ASSERT_TRUE(standins::AdNetworkSettings::FromSettings(settings, "standins.facebook", s, error));
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.failureText, "Gone");
    EXPECT_DOUBLE_EQ(s.closeDelay, 4);
}

TEST(StandinSettingsTest, TheLauncherRefusesABadTableAtStart) {
    tbtest::TempDir dir;
    const std::string config = dir / "bad.toml";
    {
        // The inner block closes the stream, so the text is on disk before the launcher reads it.
        std::ofstream out(config);
        out << "[standins.admob]\nfill_rate = 1.5\n";
    }
    const std::string command = std::string(TB_BINARY_DIR) + "/launcher/tollbrook --headless " +
                                "--frames 5 --data-dir " + dir.path() + " --config " + config +
                                " 2>" + (dir / "err.txt");
    const int status = std::system(command.c_str());
    // system returns a wait status, and its exit code has meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = adstest::ReadFile(dir / "err.txt");
    EXPECT_NE(err.find("standins.admob.fill_rate"), std::string::npos) << err;
    // The refusal must come before the launcher creates its store in the data folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));
}

}  // namespace
