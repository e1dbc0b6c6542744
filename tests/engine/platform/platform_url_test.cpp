// Which links the engine opens on each platform, and where the simulated phones put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "platform_test_util.h"

namespace {

using engine::LogType;
using engine::Platform;
using engine::PlatformKind;

// Configures the static Platform for one kind at a time and collects the links it records. A test
// may call Use repeatedly; recorded keeps growing until the test clears it.
class UrlOpenTest : public ::testing::Test {
protected:
    void Use(PlatformKind kind) {
        engine::PlatformConfig c;
        c.kind = kind;
        c.dataDir = dir.path();
        c.urlOpener = "true";  // a real opener must never run from a test
        Platform::Configure(c);
        // The callback captures this, so it must be removed before the fixture is destroyed.
        Platform::SetUrlRecorder([this](const std::string& url) { recorded.push_back(url); });
    }
    void TearDown() override {
        Platform::SetUrlRecorder(nullptr);
        // Puts the desktop kind back for later tests. Use also installs the recorder again, which
        // is why it is removed once more afterwards.
        Use(PlatformKind::Desktop);
        Platform::SetUrlRecorder(nullptr);
    }
    tbtest::TempDir dir;
    std::vector<std::string> recorded;
};

TEST_F(UrlOpenTest, SchemesEachPlatformOpens) {
    struct Case {
        PlatformKind kind;
        const char* url;
        bool opened;
    };
    // The answer depends on the platform as well as the scheme: an itms-apps link is refused on
    // the desktop but opened on iOS.
    const Case cases[] = {
        {PlatformKind::Desktop, "https://store.example/app?id=1&device_id=ab", true},
        {PlatformKind::Desktop, "http://store.example/", true},
        {PlatformKind::Desktop, "market://details?id=com.example", true},
        {PlatformKind::Desktop, "itms-apps://itunes.apple.com/app/id1", false},
        {PlatformKind::Desktop, "file:///etc/passwd", false},
        {PlatformKind::Desktop, "javascript:alert(1)", false},
        {PlatformKind::Android, "market://details?id=com.example", true},
        {PlatformKind::Android, "intent://scan/#Intent;end", false},
        {PlatformKind::IOS, "itms-apps://itunes.apple.com/app/id1", true},
        {PlatformKind::IOS, "tel:123", false},
    };
    for (const Case& c : cases) {
        Use(c.kind);
        // Each row needs its own recorder. The refusal text searched for below does not include
        // the link, so a warning left from an earlier row would match a later one.
        tbtest::LogRecorder log;
        EXPECT_EQ(Platform::OpenURL(c.url), c.opened) << c.url;
        // Comparing with opened checks both directions: an opened link must be logged, and a
        // refused one must not be logged as opened.
        EXPECT_EQ(log.Has(LogType::Log, std::string("Open URL: ") + c.url), c.opened) << c.url;
        EXPECT_EQ(log.Has(LogType::Warning, "Refused to open URL"), !c.opened) << c.url;
        // Only the simulated phones record; the desktop hands the link to its opener.
        const bool record = c.opened && c.kind != PlatformKind::Desktop;
        // The whole vector is compared, so a link recorded twice fails as well as one not
        // recorded.
        EXPECT_EQ(recorded, record ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
        recorded.clear();
    }
}

// A line feed inside a logged link would make the text after it look like a separate log entry.
// The refusal is itself logged, so the test wants exactly one entry with no line feed in it.
TEST_F(UrlOpenTest, RefusedLinkCannotForgeLogLines) {
    Use(PlatformKind::Android);
    tbtest::LogRecorder log;
    EXPECT_FALSE(Platform::OpenURL("https://a.example/\nCROSS PROM: INTER: CLICKED: x"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.find('\n'), std::string::npos);
    EXPECT_TRUE(recorded.empty());
}

}  // namespace
