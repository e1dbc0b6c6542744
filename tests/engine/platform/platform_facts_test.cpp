/*
 * Checks what Platform reports about the machine and the program, and how it opens links. The
 * first two tests call pure lookups from a locale or zone name; the rest go through Configure,
 * which takes a PlatformConfig and sets the state that the later queries read. That state and the
 * identity are static and shared by the whole process, so the fixture configures Platform again
 * after each of its tests, while tests that change the identity or the environment put those back
 * themselves. Identity and environment have to be set before the Configure or lookup that depends
 * on them. Log recorders are likewise created before the call whose lines they should catch.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Platform.h"
#include "platform_test_util.h"

using engine::LogType;
using engine::Platform;
using engine::PlatformConfig;
using engine::PlatformKind;

namespace {

TEST(PlatformLanguage, FromLocale) {
    struct Row {
        std::string locale, language;
    };
    // The part after the dot is ignored, and '_' and '-' both separate the region. For Chinese the
    // script decides where it is given: "zh-Hans-HK" is simplified whatever its region, "zh_TW" is
    // traditional by region, and a bare "zh" stays undecided. A language without an entry, the C
    // locale and an empty text all give "Unknown".
    for (const Row& r : std::vector<Row>{
             {"en_US.UTF-8", "English"},
             {"de_DE", "German"},
             {"fr", "French"},
             {"pt-BR", "Portuguese"},
             {"nb_NO.UTF-8", "Norwegian"},
             {"sr_RS@latin", "SerboCroatian"},
             {"he_IL", "Hebrew"},
             {"iw", "Hebrew"},
             {"id_ID", "Indonesian"},
             {"zh_CN.UTF-8", "ChineseSimplified"},
             {"zh-Hans-HK", "ChineseSimplified"},
             {"zh_TW", "ChineseTraditional"},
             {"zh-Hant", "ChineseTraditional"},
             {"zh", "Chinese"},
             {"hi_IN", "Unknown"},
             {"C.UTF-8", "Unknown"},
             {"POSIX", "Unknown"},
             {"", "Unknown"},
         }) {
        EXPECT_EQ(Platform::LanguageFromLocale(r.locale), r.language) << r.locale;
    }
}

TEST(PlatformTimeZone, StandardNameOfZone) {
    struct Row {
        std::string zone, name;
    };
    // The standard name is expected in summer too, so New York is "EST" all year. Istanbul's zone
    // has no letters for its name, only the offset "+03". A zone that does not exist, a path that
    // climbs out of the zone folder and an absolute path all fall back to "UTC".
    for (const Row& r : std::vector<Row>{
             {"Europe/Berlin", "CET"},
             {"America/New_York", "EST"},
             {"Asia/Tokyo", "JST"},
             {"Australia/Sydney", "AEST"},
             {"Europe/Istanbul", "+03"},
             {"Etc/UTC", "UTC"},
             {"Nowhere/Else", "UTC"},
             {"../../etc/passwd", "UTC"},
             {"/etc/passwd", "UTC"},
         }) {
        EXPECT_EQ(Platform::StandardTimeZoneName(r.zone), r.name) << r.zone;
    }
}

class PlatformTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    // Facts that would differ between machines are fixed here, so the tests can expect exact
    // answers such as "Japanese" and "EST". The version is left unset, which makes it come from
    // the identity. The data folder is a subfolder that nothing here creates, so a test can see
    // that configuring makes it.
    PlatformConfig Config(PlatformKind kind = PlatformKind::Desktop) {
        PlatformConfig c;
        c.kind = kind;
        c.dataDir = dir / "data";
        c.locale = "ja_JP.UTF-8";
        c.timeZone = "America/New_York";
        c.bundleId = "com.example.game";
        return c;
    }
    // Undoes a test's own kind, opener or startPrograms, which would otherwise last into the next
    // test. The folder still exists at this point, because the fixture's members are destroyed
    // after TearDown.
    void TearDown() override { Platform::Configure(Config()); }
    // An opener program that runs the given shell line.
    std::string Opener(const std::string& line) {
        const std::string opener = dir / "opener.sh";
        engine::Files::WriteText(opener, "#!/bin/sh\n" + line + "\n");
        // The script is started as a program, so it needs the execute permission that a newly
        // written text file lacks.
        chmod(opener.c_str(), 0755);
        return opener;
    }
};

TEST_F(PlatformTest, InjectedFactsAreReported) {
    Platform::Configure(Config());
    EXPECT_EQ(Platform::SystemLanguage(), "Japanese");
    EXPECT_EQ(Platform::TimeZone(), "EST");
    EXPECT_EQ(Platform::BundleId(), "com.example.game");
    EXPECT_EQ(Platform::PersistentDataPath(), dir / "data");
    EXPECT_TRUE(engine::Files::IsFolder(dir / "data"));
    EXPECT_FALSE(Platform::Version().empty());
    EXPECT_FALSE(Platform::DeviceModel().empty());
    EXPECT_EQ(Platform::Device(), engine::DeviceKind::Desktop);
    // The shipped data of this tree has the default settings.
    EXPECT_TRUE(engine::Files::Exists(Platform::ShippedDataPath() + "/settings.toml"));
}

TEST_F(PlatformTest, KindSelectsTheDeviceKind) {
    struct Row {
        PlatformKind kind;
        const char* device;
    };
    for (const Row& r : std::vector<Row>{{PlatformKind::Desktop, "Desktop"},
                                         {PlatformKind::Android, "Handheld"},
                                         {PlatformKind::IOS, "Handheld"}}) {
        Platform::Configure(Config(r.kind));
        EXPECT_EQ(Platform::Kind(), r.kind);
        // The names are C strings, so their text is compared, not their addresses.
        EXPECT_STREQ(engine::DeviceKindName(Platform::Device()), r.device);
    }
    EXPECT_EQ(engine::ParsePlatformKind("Android"), PlatformKind::Android);
    EXPECT_EQ(engine::ParsePlatformKind("ios"), PlatformKind::IOS);
    // An unknown name gives no kind at all rather than a default, so the caller has to decide what
    // to do with it.
    EXPECT_EQ(engine::ParsePlatformKind("windows"), std::nullopt);
}

TEST_F(PlatformTest, DeviceIdIsMadeOnceAndKept) {
    Platform::Configure(Config());
    std::string id = Platform::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Configuring again with the same folder must give the same id, which shows that it is kept in
    // the folder. Below, another folder gets an id of its own.
    Platform::Configure(Config());
    EXPECT_EQ(Platform::DeviceId(), id);

    tbtest::TempDir other;
    PlatformConfig elsewhere = Config();
    elsewhere.dataDir = other.path();
    Platform::Configure(elsewhere);
    EXPECT_NE(Platform::DeviceId(), id);

    // Seven characters are no id of 32 hexadecimal digits. The file is spoilt while Platform
    // points at the other folder, and the next Configure finds it, warns and makes a new id.
    engine::Files::WriteText(dir / "data/device_id", "garbage");
    tbtest::LogRecorder log;
    Platform::Configure(Config());
    EXPECT_TRUE(log.Has(LogType::Warning, "damaged"));
    EXPECT_EQ(Platform::DeviceId().size(), 32u);
    EXPECT_NE(Platform::DeviceId(), id);
}

// The application's identity comes from the program: the data folder, the lock file and the
// version fall back on it.
TEST_F(PlatformTest, DataFolderDefaultsToXdgDataHomeUnderTheApplicationsName) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer getenv gave. Afterwards
    // old serves only to tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const engine::AppIdentity before = Platform::Identity();
    Platform::SetIdentity({"Harbour Run", "harbourrun", "2.3.4"});
    PlatformConfig c = Config();
    // With no folder given, Configure joins XDG_DATA_HOME and the first identity field, so both
    // had to be set before it runs.
    c.dataDir.clear();
    Platform::Configure(c);
    EXPECT_EQ(Platform::PersistentDataPath(), dir / "Harbour Run");
    EXPECT_TRUE(engine::Files::IsFolder(dir / "Harbour Run"));
    EXPECT_EQ(Platform::Version(), "2.3.4");
    std::string why;
    {
        engine::FolderLock lock;
        ASSERT_EQ(lock.Acquire(Platform::PersistentDataPath(), why),
                  engine::FolderLock::Result::Held);
        // The lock file takes its name from the second identity field, "harbourrun", not from the
        // display name that the folder carries.
        EXPECT_TRUE(engine::Files::Exists(dir / "Harbour Run/harbourrun.lock"));
    }
    // A version given in the configuration wins over the identity's 2.3.4.
    c.version = "9.9";
    Platform::Configure(c);
    EXPECT_EQ(Platform::Version(), "9.9");
    // TearDown restores the configuration but neither the identity nor the environment.
    Platform::SetIdentity(before);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The shipped data: the folder <FILE NAME>_DATA names, else what comes with the program (in this
// build tree, the source tree's assets linked beside the test); a name that is no folder is said
// and passed over. Nothing looks in a fixed place.
TEST_F(PlatformTest, ShippedDataIsTheOverrideOrWhatComesWithTheProgram) {
    const engine::AppIdentity before = Platform::Identity();
    Platform::SetIdentity({"Harbour Run", "harbourrun", "2.3.4"});
    // The assets are reached through a link beside the test, so the expected path has to be
    // resolved to its real place before comparing.
    const std::string beside = std::filesystem::canonical(TB_SOURCE_DIR "/assets").string();
    EXPECT_EQ(Platform::FindProgramData("assets"), beside);
    EXPECT_EQ(Platform::FindProgramData("no-such-data"), "");
    EXPECT_EQ(Platform::ProgramFolder(),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
    struct Row {
        std::string value;  // of HARBOURRUN_DATA; empty: unset
        std::string found;
        bool warned;
    };
    // The last row names something that exists but is a file; it is warned about and passed over
    // just like the missing folder. An unset variable falls back without a warning.
    const Row rows[] = {
        {"", beside, false},
        {dir.path(), dir.path(), false},
        {dir / "missing", beside, true},
        {TB_SOURCE_DIR "/README.md", beside, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        if (r.value.empty())
            unsetenv("HARBOURRUN_DATA");
        else
            setenv("HARBOURRUN_DATA", r.value.c_str(), 1);
        // A new recorder for each row keeps an earlier row's warning from counting for a later
        // one.
        tbtest::LogRecorder log;
        EXPECT_EQ(Platform::FindShippedDataPath(), r.found);
        EXPECT_EQ(log.Has(LogType::Warning, "HARBOURRUN_DATA names no folder"), r.warned);
    }
    unsetenv("HARBOURRUN_DATA");
    Platform::SetIdentity(before);
}

TEST_F(PlatformTest, OnlyStoreAndWebLinksAreOpened) {
    Platform::Configure(Config(PlatformKind::Android));
    // Besides schemes that are not allowed, the list holds allowed ones in a bad form: "http:"
    // with nothing after it, and links with a space or a line break inside.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "",
                            "http:", "https://a.example/ b", "tel:123", "https://a.example/\n"}) {
        tbtest::LogRecorder log;
        EXPECT_FALSE(Platform::OpenURL(url)) << url;
        EXPECT_TRUE(log.Has(LogType::Warning, "Refused to open URL")) << url;
    }
    for (const char* url :
         {"https://example.com/x?a=1", "HTTP://example.com", "market://details?id=com.example.game",
          "itms-apps://itunes.apple.com/app/id1"}) {
        tbtest::LogRecorder log;
        EXPECT_TRUE(Platform::OpenURL(url)) << url;
        EXPECT_TRUE(log.Has(LogType::Log, std::string("Open URL: ") + url)) << url;
    }
}

// On desktop the URL goes to the opener as one argument: no shell ever sees it.
TEST_F(PlatformTest, DesktopHandsTheUrlToTheOpenerUntouched) {
    std::string out = dir / "opened.txt";
    PlatformConfig c = Config();
    // The script writes its argument count and first argument, so a link passed whole gives "1|"
    // and the link. Had it been split or expanded on the way, the count or the text would differ.
    c.urlOpener = Opener("printf '%s|%s' \"$#\" \"$1\" > \"" + out + "\"");
    Platform::Configure(c);
    std::string url = "https://example.com/a?b=1&c=$(touch${IFS}x);d='e'";
    ASSERT_TRUE(Platform::OpenURL(url));
    // The opener runs on its own after OpenURL returns, so the test waits up to 300 times 10 ms,
    // about 3 seconds. The shell creates the output file before printf fills it, hence the further
    // 50 ms.
    for (int i = 0; i < 300 && !engine::Files::Exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(engine::Files::ReadText(out).value_or(""), "1|" + url);
    EXPECT_FALSE(engine::Files::Exists(dir / "x"));

    c.urlOpener = dir / "no-such-opener";
    Platform::Configure(c);
    tbtest::LogRecorder log;
    // An opener that cannot be started is reported to the caller at once, although a started one
    // is not waited for.
    EXPECT_FALSE(Platform::OpenURL("https://example.com"));
    EXPECT_TRUE(log.Has(LogType::Error, "Cannot open URL"));
}

// A run that starts no programs (headless, a bot playing) logs the link; the opener never runs.
TEST_F(PlatformTest, ARunThatStartsNoProgramsOnlyLogsTheLink) {
    std::string out = dir / "opened.txt";
    PlatformConfig c = Config();
    c.urlOpener = Opener("touch \"" + out + "\"");
    c.startPrograms = false;
    Platform::Configure(c);
    tbtest::LogRecorder log;
    const std::string url = "market://details?id=com.example.game";
    EXPECT_TRUE(Platform::OpenURL(url));
    EXPECT_TRUE(log.Has(LogType::Log, "Open URL: " + url + " (logged only"));
    // What it must refuse it still refuses.
    EXPECT_FALSE(Platform::OpenURL("file:///etc/passwd"));
    // That nothing ran can only be judged after the time a started script would have needed to
    // create its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(engine::Files::Exists(out));
}

}  // namespace
