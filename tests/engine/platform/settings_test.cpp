/*
 * Loads settings from two TOML layers, defaults and an optional config laid over them, and checks
 * what readers get back. Load takes file paths and LoadText takes the texts; both report a refusal
 * through error. An accepted load replaces the current values, while a refused one leaves them as
 * they were. Checks registered with AddCheck see the candidate values during a load, so they have
 * to be added before it. The last test turns loaded settings into a platform config.
 */
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "platform_test_util.h"

using engine::Settings;
using engine::SettingType;

namespace {

// The types here matter as much as the values, since a config may not change them: retries = 3
// makes "three" an error in an overlay.
constexpr const char* kDefaults = R"(
[app]
bundle_id = "com.tollbrook.game"
version = ""
[endpoints]
levels = ""
metrics = ""
ca_file = ""
[platform]
kind = "desktop"
[ads]
fill_rate = 0.5
retries = 3
placements = ["a", "b"]
)";

// The checks a module would add for its keys.
void AddEndpointChecks(Settings& s) {
    // The lambda copies the pointer, not the text. That holds up after the loop because string
    // literals live as long as the program. The key also serves as the check's name.
    for (const char* key : {"endpoints.levels", "endpoints.metrics"})
        s.AddCheck(key, [key](const Settings& candidate, std::string& error) {
            return candidate.ExpectBaseAddress(key, error);
        });
}

TEST(Settings, ShippedDefaultsLoad) {
    Settings s;
    std::string error;
    ASSERT_TRUE(s.Load(Settings::DefaultsPath(TB_SOURCE_DIR "/assets"), "", error)) << error;
    EXPECT_EQ(s.GetString("platform.kind"), "desktop");
    // The fallback x would come back if the key were absent, so this tells a stored value from a
    // missing key.
    EXPECT_EQ(s.GetString("endpoints.levels", "x"), "");
    for (const char* key : {"app.bundle_id", "app.version", "app.apple_app_id", "endpoints.levels",
                            "endpoints.metrics", "endpoints.promo", "endpoints.ca_file"})
        EXPECT_EQ(s.TypeOf(key), SettingType::String) << key;
}

TEST(Settings, ConfigOverlaysTheDefaults) {
    Settings s;
    std::string error;
    ASSERT_TRUE(s.LoadText(kDefaults, R"(
[endpoints]
levels = "http://127.0.0.1:8080"
[platform]
kind = "android"
[ads]
fill_rate = 1
)",
                           error))
        << error;
    EXPECT_EQ(s.GetString("endpoints.levels"), "http://127.0.0.1:8080");
    // The overlay has its own endpoints table with only levels in it. Tables merge key by key, so
    // metrics keeps its default.
    EXPECT_EQ(s.GetString("endpoints.metrics"), "");
    EXPECT_EQ(s.GetString("platform.kind"), "android");
    EXPECT_EQ(s.GetString("app.bundle_id"), "com.tollbrook.game");
    // The overlay wrote the integer 1 over the default 0.5. A float setting accepts an integer,
    // and GetFloat gives 1.0.
    EXPECT_DOUBLE_EQ(s.GetFloat("ads.fill_rate"), 1.0);
    EXPECT_EQ(s.GetInt("ads.retries"), 3);
    EXPECT_EQ(s.GetStringArray("ads.placements"), (std::vector<std::string>{"a", "b"}));
    // Keys come back sorted, not in file order: the text has retries before placements.
    EXPECT_EQ(s.Keys("ads"), (std::vector<std::string>{"fill_rate", "placements", "retries"}));
    EXPECT_EQ(s.GetInt("ads.missing", 7), 7);
}

TEST(Settings, BadConfigIsRefusedNamingTheKeyAndChangesNothing) {
    struct Row {
        std::string config, errorPart;
    };
    // The first four rows break a type set by the defaults. The next five have the right type but
    // a refused value, such as an address with no scheme or port 99999, above the limit of 65535.
    // The last two are malformed TOML, where the error gives a line instead of a key. No check is
    // added here for platform.kind, yet its row must fail too.
    for (const Row& r : std::vector<Row>{
             {"[endpoints]\nlevels = 8080\n", "endpoints.levels must be a string, not an integer"},
             {"[ads]\nretries = \"three\"\n", "ads.retries must be an integer, not a string"},
             {"[ads]\nfill_rate = true\n", "ads.fill_rate must be a number, not a boolean"},
             {"app = 3\n", "app must be a table, not an integer"},
             {"[platform]\nkind = \"windows\"\n", "platform.kind"},
             {"[endpoints]\nlevels = \"127.0.0.1:8080\"\n", "endpoints.levels"},
             {"[endpoints]\nmetrics = \"https://host/path\"\n", "endpoints.metrics"},
             {"[endpoints]\nlevels = \"http://host:99999\"\n", "endpoints.levels"},
             {"[endpoints]\nlevels = \"ftp://host\"\n", "endpoints.levels"},
             {"[app\nbundle_id = 1\n", "line 1"},
             {"[app]\nbundle_id = \n", "line 2"},
         }) {
        Settings s;
        AddEndpointChecks(s);
        std::string error;
        // A good load comes first, so the final check has a value that the refused load could have
        // damaged.
        ASSERT_TRUE(s.LoadText(kDefaults, "", error));
        EXPECT_FALSE(s.LoadText(kDefaults, r.config, error, "defaults", "my.toml")) << r.config;
        EXPECT_NE(error.find(r.errorPart), std::string::npos) << error;
        EXPECT_NE(error.find("my.toml"), std::string::npos) << error;
        EXPECT_EQ(s.GetString("platform.kind"), "desktop");
    }
}

TEST(Settings, ChecksSeeTheCandidateAndNameTheFileTheBadValueCameFrom) {
    Settings s;
    AddEndpointChecks(s);
    std::vector<std::string> seen;
    // The name spy is not a setting, so a check may have any name. This one accepts everything and
    // only records what it was shown.
    s.AddCheck("spy", [&seen](const Settings& candidate, std::string&) {
        seen.push_back(candidate.GetString("endpoints.levels"));
        return true;
    });
    std::string error;
    ASSERT_TRUE(s.LoadText(kDefaults, "[endpoints]\nlevels = \"https://a.example:8443\"\n", error))
        << error;
    // The defaults alone, then the defaults with the overlay.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "https://a.example:8443"}));

    std::string bad = kDefaults;
    // 11 is the length of the text being replaced, levels = "" with its quotes. The new value,
    // host, has no scheme, so the endpoint check refuses it.
    bad.replace(bad.find("levels = \"\""), 11, "levels = \"host\"");
    // The fault is in the defaults, so the error must name shipped.toml although a config name was
    // passed too.
    EXPECT_FALSE(s.LoadText(bad, "", error, "shipped.toml", "my.toml"));
    EXPECT_NE(error.find("shipped.toml: Setting endpoints.levels must be a base address"),
              std::string::npos)
        << error;
    EXPECT_EQ(s.GetString("endpoints.levels"), "https://a.example:8443");

    // A check of the same name replaces the one before: this one refuses everything.
    s.AddCheck("spy", [](const Settings&, std::string& why) {
        why = "Setting spy refuses";
        return false;
    });
    EXPECT_FALSE(s.LoadText(kDefaults, "", error, "shipped.toml"));
    EXPECT_EQ(error, "Settings file shipped.toml: Setting spy refuses");
    // Both entries come from the first load. The bad defaults were refused before the spy was
    // reached, and the last load ran its replacement.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Settings, FilesThatCannotBeReadAreNamed) {
    tbtest::TempDir dir;
    engine::Files::WriteText(dir / "defaults.toml", kDefaults);
    Settings s;
    std::string error;
    // A config path that is given must be readable; the load does not quietly go on with the
    // defaults alone.
    EXPECT_FALSE(s.Load(dir / "defaults.toml", dir / "absent.toml", error));
    EXPECT_NE(error.find("absent.toml"), std::string::npos) << error;
    engine::Files::WriteText(dir / "bad.toml", "[platform]\nkind = 3\n");
    EXPECT_FALSE(s.Load(dir / "defaults.toml", dir / "bad.toml", error));
    EXPECT_NE(error.find("platform.kind"), std::string::npos) << error;
    EXPECT_NE(error.find("bad.toml"), std::string::npos) << error;
}

TEST(Settings, UnknownKeysAreKeptWithAWarningAndWrongReadsGiveTheFallback) {
    Settings s;
    std::string error;
    tbtest::LogRecorder log;
    ASSERT_TRUE(s.LoadText(kDefaults, "[app]\nbundel_id = \"typo\"\n", error, "d", "c.toml"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "unknown setting app.bundel_id"));
    EXPECT_EQ(s.GetString("app.bundel_id"), "typo");

    // Reading a string as an integer does not throw: the caller gets the fallback and the log gets
    // an error naming the key.
    EXPECT_EQ(s.GetInt("platform.kind", 5), 5);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "platform.kind"));
    EXPECT_TRUE(s.Expect("ads.fill_rate", SettingType::Float, error));
    // Expect follows the same rule as an overlay: an integer such as retries = 3 passes as a
    // float, but not as a string.
    EXPECT_TRUE(s.Expect("ads.retries", SettingType::Float, error));
    EXPECT_FALSE(s.Expect("ads.missing", SettingType::String, error));
    EXPECT_NE(error.find("ads.missing is missing"), std::string::npos);
    EXPECT_FALSE(s.Expect("ads.retries", SettingType::String, error));
    EXPECT_NE(error.find("ads.retries must be a string"), std::string::npos);
}

}  // namespace

namespace {

// The overlay supplies version and kind while the bundle id comes from the defaults, so the config
// must be built from the merged values.
TEST(Settings, GiveThePlatformItsConfig) {
    Settings s;
    std::string error;
    ASSERT_TRUE(
        s.LoadText(kDefaults, "[app]\nversion = \"2.1\"\n[platform]\nkind = \"ios\"\n", error));
    engine::PlatformConfig c = engine::PlatformConfigFromSettings(s);
    EXPECT_EQ(c.kind, engine::PlatformKind::IOS);
    EXPECT_EQ(c.bundleId, "com.tollbrook.game");
    EXPECT_EQ(c.version, "2.1");
}

}  // namespace
