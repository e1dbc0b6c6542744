// The install day and time are those of the first start, whatever is configured later; and the
// plug-in stand-in's settings are refused at start when out of range.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/Settings.h"
#include "sdk/UserInfo.h"
#include "sdk/Zelvane.h"
#include "sdk_test_util.h"
#include "standins/PluginStandin.h"

namespace {

using sdktest::RunOptions;
using sdktest::ServiceRun;

// Checks two things at start-up: that the SDK's initialisation writes the install day and time
// into the preferences even with no metrics address, and that plug-in settings outside their
// ranges are refused with a message naming the key. The first test fixes the clock before
// initialising, so the stored texts are known in advance. The second needs no engine run and works
// on a local settings object.
TEST(InstallFactsTest, StoredAtTheFirstStartWithoutAnEndpoint) {
    RunOptions o;  // no metrics endpoint: nothing is ever sent in this run
    auto run = std::make_unique<ServiceRun>(o);
    std::tm t{};
    // The calendar structure counts years from 1900 and months from zero, so 124 and 2 mean March
    // 2024.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 4;
    t.tm_min = 5;
    // A negative value lets the library decide whether daylight saving applies, so the local time
    // stays 04:05 in whatever zone the test runs.
    t.tm_isdst = -1;
    const auto first = std::chrono::system_clock::from_time_t(std::mktime(&t));
    // The clock must be in place before Init, which is what stores the install time.
    ZelvaneSDK::UserInfo::SetClock([first] { return first; });
    ZelvaneSDK::Zelvane::Init();
    EXPECT_EQ(engine::Prefs::GetString("INSTALL_DAY_APP"), "03/03/2024");
    EXPECT_EQ(engine::Prefs::GetString("INSTALL_TIME_APP"), "04:05:00");
    // The clock override is static, so it is taken away again for later tests.
    ZelvaneSDK::UserInfo::SetClock(nullptr);
}

// Loading the text succeeds for every row; the range check is a separate step. The rows include
// accepted values, such as the upper limit 4 for ad_mode, next to the refused 99 and -1.
TEST(PluginSettingsCheckTest, OutOfRangeValuesNameTheKeyAndWhatItAccepts) {
    const std::string defaults =
        "[plugin]\nad_mode = 3\napi_level = 33\ndialog_answer = \"positive\"\n";
    struct Row {
        const char* config;
        const char* message;  // empty: accepted
    };
    for (const Row& r :
         {Row{"[plugin]\nad_mode = 99", "plugin.ad_mode must be 0 to 4, not 99"},
          Row{"[plugin]\nad_mode = -1", "plugin.ad_mode must be 0 to 4, not -1"},
          Row{"[plugin]\nad_mode = 4", ""},
          Row{"[plugin]\napi_level = -5", "plugin.api_level must be 1 to 99, not -5"},
          Row{"[plugin]\napi_level = 29", ""},
          Row{"[plugin]\ndialog_answer = \"maybe\"",
              "plugin.dialog_answer must be \"positive\", \"negative\" or \"none\", "
              "not \"maybe\""},
          Row{"[plugin]\ndialog_answer = \"none\"", ""}}) {
        SCOPED_TRACE(r.config);
        engine::Settings s;
        std::string error;
        ASSERT_TRUE(s.LoadText(defaults, r.config, error)) << error;
        const bool ok = standins::PluginSettings::Check(s, error);
        // An empty expected message means the value must pass, so both outcomes share this one
        // comparison.
        EXPECT_EQ(ok, std::string(r.message).empty());
        if (!ok) {
            EXPECT_NE(error.find(r.message), std::string::npos) << error;
        }
    }
}

}  // namespace
