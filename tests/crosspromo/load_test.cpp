// Loading promos: the built-in first request of each kind, the endpoint's catalogue with the
// video download, the cache when the endpoint is down, the language fallback, reuse of an earlier
// answer, and catalogues that try to name files outside the cache folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crosspromo/CrossPromo.h"
#include "crosspromo/LoadController.h"
#include "crosspromo/PromoCatalogue.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/video/VideoModule.h"
#include "promo_test_util.h"

namespace {

namespace fs = std::filesystem;
using CrossPromoSystem::AdData;
using CrossPromoSystem::CROSS_TYPE;
using CrossPromoSystem::CrossPromo;
using CrossPromoSystem::LoadController;
using promotest::PromoLog;
using promotest::PromoRun;
using promotest::PromoServer;

// Drives a load controller against a local promo server and checks what each load delivers, what
// it leaves in the data folder and what it logs. A test starts a PromoRun on a data folder, then
// makes the controller, whose OnLoaded handler appends a Result to the fixture's list.
// LoadAndWait() runs frames until that list grows. What a load can draw on is set by the server's
// catalogue and video, the files already in the folder and CrossPromo::FirstPreloadLocal.
struct Result {
    CROSS_TYPE type;
    bool success;
};

class LoadTest : public ::testing::Test {
protected:
    // A load controller as the module's Init makes it, with the module's statics set.
    std::unique_ptr<LoadController> MakeController() {
        CrossPromo::Identifier = engine::Platform::BundleId();
        CrossPromo::UniqueIdentifier = engine::Platform::DeviceId();
        CrossPromo::AppVersion = engine::Platform::Version();
        auto c = std::make_unique<LoadController>();
        c->OnLoaded.Add([this](CROSS_TYPE t, bool ok) { results.push_back({t, ok}); });
        return c;
    }
    // Loads a kind and runs frames until its result is in.
    std::optional<bool> LoadAndWait(PromoRun& run, LoadController& c, CROSS_TYPE type) {
        const size_t before = results.size();
        c.Load(type);
        if (!run.StepUntil([&] { return results.size() > before; })) return std::nullopt;
        return results.back().success;
    }
    std::string VideoPath(const AdData& d) const {
        return dir.path() + "/" + CrossPromoSystem::PromoCatalogue::VideoFileName(d);
    }
    // An earlier start that loads the interstitial from the endpoint, so that its catalogue and
    // video are cached; the video's path.
    std::string LoadedInAnEarlierStart() {
        PromoRun run(dir.path(), server.BaseUrl());
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        EXPECT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
        return c->InterstitialData ? c->InterstitialData->LocalVideoPath : std::string();
    }
    // The video files in the data folder.
    std::vector<std::string> VideoFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().extension() == ".mp4") out.push_back(entry.path().string());
        return out;
    }

    tbtest::TempDir dir;
    PromoServer server;
    std::vector<Result> results;
};

TEST_F(LoadTest, FirstRequestOfEachKindComesBuiltInThenTheEndpointServes) {
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    PromoRun run(dir.path(), server.BaseUrl());
    auto c = MakeController();
    for (CROSS_TYPE type : {CROSS_TYPE::INTER, CROSS_TYPE::INCUT}) {
        const std::string kind = CrossPromoSystem::ToString(type);
        PromoLog log;
        c->Load(type);
        // Served before the request line, with no network use at all.
        ASSERT_EQ(results.size(), type == CROSS_TYPE::INTER ? 1u : 2u);
        EXPECT_TRUE(results.back().success);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"CROSS PROM: " + kind + ": LOADED",
                                                       "CROSS PROM: " + kind + ": REQUEST"}));
        auto data = c->DataOf(type);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Name, "Tollbrook");
        EXPECT_EQ(data->LocalVideoPath, "LocalAd/LocalVideo");
        EXPECT_TRUE(data->VideoLoaded);
        EXPECT_EQ(engine::Prefs::GetString("FirstRequest" + kind), "TRUE");
        EXPECT_EQ(server.CatalogueRequests(), 0u);
    }

    // The next interstitial goes to the endpoint and downloads its video.
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    ASSERT_EQ(server.CatalogueRequests(), 1u);
    EXPECT_EQ(server.CatalogueTargets()[0],
              "/rest/games/getPromoList/1.2.3/com.tollbrook.game/" + engine::Platform::DeviceId());
    auto data = c->InterstitialData;
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Id, "7");
    EXPECT_EQ(data->LanguageCode, "EN");
    EXPECT_EQ(data->AppUrl,
              "https://store.example/app?id=rr&device_id=" + engine::Platform::DeviceId());
    EXPECT_EQ(data->BtnColor, "2E9E52");
    EXPECT_EQ(data->Title, (std::vector<std::string>{"Rush!", "Rails!"}));
    EXPECT_TRUE(data->VideoLoaded);
    EXPECT_EQ(data->LocalVideoPath, dir.path() + "/7ENRail%20RushINTER.mp4");
    EXPECT_EQ(promotest::ReadFile(data->LocalVideoPath), promotest::ClipBytes());
    EXPECT_EQ(server.VideoRequests("rr.mp4"), 1);
    EXPECT_EQ(engine::Prefs::GetString("lastLoadedIdINTER"), "7");
    EXPECT_TRUE(engine::Files::Exists(dir.path() + "/7adinfo.json"));

    // A load while one of the kind runs is ignored.
    c->Load(CROSS_TYPE::INCUT);
    c->Load(CROSS_TYPE::INCUT);
    ASSERT_TRUE(run.StepUntil([&] { return results.size() == 4; }));
    run.Step(30);
    EXPECT_EQ(results.size(), 4u);
    EXPECT_EQ(server.CatalogueRequests(), 2u);
}

TEST_F(LoadTest, EndpointDownServesTheCacheLoadedOnlyWithItsVideo) {
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    const std::string videoPath = LoadedInAnEarlierStart();
    ASSERT_FALSE(HasFailure());
    server.SetCatalogue("", 503);
    {
        PromoRun run(dir.path(), server.BaseUrl());
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
        EXPECT_EQ(c->InterstitialData->Id, "7");
        EXPECT_EQ(c->InterstitialData->Name, "Rail Rush");
        EXPECT_EQ(server.VideoRequests("rr.mp4"), 1);
    }
    // Without its video file the cached promo needs a download, which the dead host fails.
    fs::remove(videoPath);
    server.SetVideo("", 404);
    {
        PromoRun run(dir.path(), "http://127.0.0.1:9");
        CrossPromo::FirstPreloadLocal = false;
        PromoLog log;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);
        ASSERT_TRUE(c->InterstitialData);
        EXPECT_EQ(c->InterstitialData->Id, "7");
        EXPECT_FALSE(c->InterstitialData->VideoLoaded);
        EXPECT_TRUE(log.Has("CROSS PROM: INTER: FAILED_LOAD"));
    }
}

TEST_F(LoadTest, ChangedVideoUrlDownloadsAgainOverTheOldFile) {
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("a.mp4")));
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INCUT), true);
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("a.mp4")));
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INCUT), true);
    EXPECT_EQ(server.VideoRequests("a.mp4"), 1);  // same URL, file present: no download

    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("b.mp4")));
    // The id, language, name and kind stay the same, and with them the file name, so only the
    // extra byte tells the new video from the old one.
    server.SetVideo(promotest::ClipBytes() + "b");
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INCUT), true);
    EXPECT_EQ(server.VideoRequests("b.mp4"), 1);
    EXPECT_EQ(promotest::ReadFile(c->VideoIncutData->LocalVideoPath), promotest::ClipBytes() + "b");
}

TEST_F(LoadTest, MissingDeviceLanguageFallsBackToEnglish) {
    struct Case {
        std::string locale;
        std::vector<std::string> languages;
        std::string used;
    };
    // The second row shows that the device's language wins even when it is listed after English.
    // In the third the catalogue does offer ZH, but the device's language maps to English.
    const Case cases[] = {
        {"de_DE.UTF-8", {"EN"}, "EN"},
        {"de_DE.UTF-8", {"EN", "DE"}, "DE"},
        {"zh_CN.UTF-8", {"ZH", "EN"}, "EN"},  // Chinese simplified has no key of its own
    };
    for (const Case& k : cases) {
        // A folder for each row, so that a catalogue or video cached by the row before cannot
        // stand in for this one.
        tbtest::TempDir data;
        server.SetCatalogue(promotest::Catalogue("9", server.VideoUrl("x.mp4"), k.languages));
        PromoRun run(data.path(), server.BaseUrl(), k.locale);
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true) << k.locale;
        EXPECT_EQ(c->InterstitialData->LanguageCode, k.used) << k.locale;
        EXPECT_EQ(c->InterstitialData->LocalVideoPath,
                  data.path() + "/9" + k.used + "Rail%20RushINTER.mp4");
    }
}

// A failed or unusable answer keeps the last good one of this process as the new catalogue.
TEST_F(LoadTest, FailedAnswerAfterASuccessReusesTheEarlierAnswer) {
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    const std::string answer = c->adInfoLoader().NewInfo;
    for (std::pair<std::string, int> bad : {std::pair<std::string, int>{"", 500},
                                            {"<html>oops</html>", 200},
                                            {std::string(300 * 1024, '['), 200},
                                            {"{}", 200},
                                            {R"({"EN":[]})", 200},
                                            {R"({"EN":[[{"type":"BIG","id":"8"}]]})", 200}}) {
        server.SetCatalogue(bad.first, bad.second);
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INCUT), true) << bad.first.substr(0, 20);
        EXPECT_EQ(c->adInfoLoader().NewInfo, answer);
        EXPECT_EQ(c->VideoIncutData->Id, "7");
    }
}

TEST_F(LoadTest, NothingToServeEndsInThePlaceholderWithTheReason) {
    struct Case {
        std::string catalogue;
        int status;
        std::string error;
    };
    // Each row stops at a different step: no catalogue from the endpoint or the cache, a catalogue
    // with no entry of the wanted kind, and one with neither the device's language nor English.
    const Case cases[] = {
        {"", 503, "CROSS PROM: INTER: ERROR: Dont have any json file"},
        {R"({"EN":[[{"type":"SMALL","id":"3"}]]})", 200,
         "CROSS PROM: INTER: ERROR: Cant parse any json files"},
        {R"({"FR":[[{"type":"BIG","id":"3"}]]})", 200,
         "CROSS PROM: INTER: ERROR: Dont have language EN INTER"},
    };
    for (const Case& k : cases) {
        // A new folder keeps the cache empty, since a catalogue left by an earlier row would
        // change the reason for the failure.
        tbtest::TempDir data;
        server.SetCatalogue(k.catalogue, k.status);
        PromoRun run(data.path(), server.BaseUrl());
        CrossPromo::FirstPreloadLocal = false;
        PromoLog log;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false) << k.error;
        EXPECT_TRUE(log.Has(k.error)) << k.error;
        EXPECT_TRUE(log.Has("CROSS PROM: INTER: FAILED_LOAD")) << k.error;
        ASSERT_TRUE(c->InterstitialData);
        // The placeholder's id is the text "null". The data itself is present, so a test for
        // missing data would not notice that nothing was loaded.
        EXPECT_EQ(c->InterstitialData->Id, "null");
        EXPECT_FALSE(CrossPromo::InterstitialLoaded());
    }
}

TEST_F(LoadTest, OfflineWithoutAnEndpointSaysSoAndStillServesBuiltInAndCache) {
    PromoLog log;
    PromoRun run(dir.path(), "");
    auto c = MakeController();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no promo endpoint set"), std::string::npos);
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);   // built in
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);  // nothing cached yet
    EXPECT_EQ(server.CatalogueRequests(), 0u);
}

// Whatever a catalogue names, every file the module writes lies directly in the data folder.
TEST_F(LoadTest, HostileIdsAndNamesStayInsideTheCacheFolder) {
    const std::string nul("a\\u0000b");
    const std::string longName(300, 'n');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"../../escape", "../../../tmp/x"},
        {"a/b", "/etc/passwd"},
        {"..", ".."},
        {nul, nul},
        {longName, longName},
        {"C:\\\\x", "con"}};
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    std::vector<std::string> videos;
    for (const auto& [id, name] : cases) {
        server.SetCatalogue(promotest::Catalogue(id, server.VideoUrl("v.mp4"), {"EN"}, name));
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true) << id;
        const std::string path = c->InterstitialData->LocalVideoPath;
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.path())) << id;
        EXPECT_LE(fs::path(path).filename().string().size(), 255u) << id;
        EXPECT_TRUE(engine::Files::Exists(path)) << id;
        videos.push_back(path);
    }
    std::sort(videos.begin(), videos.end());
    EXPECT_EQ(std::unique(videos.begin(), videos.end()), videos.end());
    const fs::path outside = fs::path(dir.path()).parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().parent_path(), fs::path(dir.path())) << entry.path();
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    }
    EXPECT_FALSE(fs::exists(outside / "escapeadinfo.json"));
}

// A transfer cut off halfway leaves no file and no loaded promo; the next load downloads whole.
TEST_F(LoadTest, CutOffDownloadNeverCountsAsLoaded) {
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("cut.mp4")));
    server.CutVideo(true);
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);
    EXPECT_FALSE(c->InterstitialData->VideoLoaded);
    EXPECT_FALSE(engine::Files::Exists(c->InterstitialData->LocalVideoPath));
    // Looks for .mp4 anywhere in the name, so a partial file with a further ending after it is
    // caught too.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".mp4"), std::string::npos) << entry.path();
    server.CutVideo(false);
    // The same catalogue and address succeed once the transfer is whole, so the failed attempt
    // does not block a later one.
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    EXPECT_EQ(promotest::ReadFile(c->InterstitialData->LocalVideoPath), promotest::ClipBytes());
}

// Bytes beyond the caps are refused: no file appears, nothing counts as loaded.
TEST_F(LoadTest, OversizedVideoIsRefusedAndLeavesNoFile) {
    // The cap is lowered to 65,536 bytes through the settings text, so the ordinary test clip is
    // already too large.
    PromoRun run(dir.path(), server.BaseUrl(), "en_US.UTF-8", engine::PlatformKind::Desktop,
                 "[crosspromo]\nmax_video_bytes = 65536\n");
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    // Makes sure the clip really is over the cap. With a smaller one the failed load below would
    // have some other cause.
    ASSERT_GT(promotest::ClipBytes().size(), 65536u);
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("big.mp4")));
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);
    EXPECT_FALSE(c->InterstitialData->VideoLoaded);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".mp4"), std::string::npos) << entry.path();
}

// An answer that yields no promo of the kind, in a later run: the cached catalogue serves, and
// its file and id stay as they were, so that it is still found offline later.
TEST_F(LoadTest, AnswerWithoutAPromoOfTheKindKeepsTheCachedOneAndItsId) {
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    LoadedInAnEarlierStart();
    ASSERT_FALSE(HasFailure());
    const std::string cacheFile = dir.path() + "/7adinfo.json";
    const std::string cached = promotest::ReadFile(cacheFile);
    for (const std::string answer :
         {"{}", R"({"EN":[]})", R"({"EN":[[{"type":"SMALL","id":"9"}]]})",
          R"({"FR":[[{"type":"BIG","id":"9"}]]})", R"([{"EN":1}])"}) {
        server.SetCatalogue(answer);
        PromoRun run(dir.path(), server.BaseUrl());
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true) << answer;
        EXPECT_EQ(c->InterstitialData->Id, "7") << answer;
        EXPECT_EQ(engine::Prefs::GetString("lastLoadedIdINTER"), "7") << answer;
        EXPECT_EQ(promotest::ReadFile(cacheFile), cached) << answer;
        EXPECT_EQ(server.VideoRequests("rr.mp4"), 1) << answer;
    }
}

// 5000 bytes, the reader's 4096-byte cut falling inside a two-byte character: the promo loads,
// its kind is free to load again, and the catalogue is cached for the next start, offline.
TEST_F(LoadTest, MemberCutInsideACharacterLoadsAndIsCached) {
    const std::string kept(4095, 'R');
    const std::string name = kept + "\xc3\xa9" + std::string(5000 - 4097, 'r');
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4"), {"EN"}, name));
    {
        PromoRun run(dir.path(), server.BaseUrl());
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        for (CROSS_TYPE type : {CROSS_TYPE::INTER, CROSS_TYPE::INCUT, CROSS_TYPE::INTER}) {
            ASSERT_EQ(LoadAndWait(run, *c, type), true);
            EXPECT_EQ(c->DataOf(type)->Name, kept);
        }
    }
    std::string error;
    ASSERT_TRUE(CrossPromoSystem::PromoCatalogue::Read(
        promotest::ReadFile(dir.path() + "/7adinfo.json"), error))
        << error;
    server.SetCatalogue("", 503);
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    EXPECT_EQ(c->InterstitialData->Name, kept);
}

// A download that is no playable video (checked by opening it and decoding its first picture)
// is a failed load, and its file is dropped; the next load fetches again.
TEST_F(LoadTest, VideoThatDoesNotPlayIsNoLoadedVideoAndIsFetchedAgain) {
    const std::string clip = promotest::ClipBytes();
    const std::pair<const char*, std::string> cases[] = {
        {"not a video", "<html>not found</html>"},
        {"cut before its index", clip.substr(0, clip.size() / 2)},
    };
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("v.mp4")));
    int downloads = 0;
    for (const auto& [what, bytes] : cases) {
        PromoLog log;
        server.SetVideo(bytes);
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false) << what;
        EXPECT_EQ(server.VideoRequests("v.mp4"), ++downloads) << what;
        EXPECT_FALSE(c->InterstitialData->VideoLoaded) << what;
        EXPECT_TRUE(log.Has("CROSS PROM: INTER: FAILED_LOAD")) << what;
        EXPECT_TRUE(run.StepUntil([&] { return VideoFiles().empty(); })) << what;
    }
    server.SetVideo(clip);
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    EXPECT_EQ(server.VideoRequests("v.mp4"), ++downloads);
    EXPECT_TRUE(c->InterstitialData->VideoLoaded);
}

// A cached video that no longer plays: that start fails the load and drops the file, even with
// the endpoint down; the next start downloads it again.
TEST_F(LoadTest, CachedVideoThatNoLongerPlaysIsDroppedAndTheNextStartFetchesIt) {
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    const std::string videoPath = LoadedInAnEarlierStart();
    ASSERT_FALSE(HasFailure());
    engine::Files::WriteText(videoPath, "damaged on the device");
    {
        PromoRun run(dir.path(), "http://127.0.0.1:9");
        CrossPromo::FirstPreloadLocal = false;
        auto c = MakeController();
        ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);
        EXPECT_EQ(c->InterstitialData->Id, "7");
        EXPECT_FALSE(c->InterstitialData->VideoLoaded);
        EXPECT_TRUE(run.StepUntil([&] { return !engine::Files::Exists(videoPath); }));
    }
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    EXPECT_EQ(server.VideoRequests("rr.mp4"), 2);
    EXPECT_EQ(promotest::ReadFile(videoPath), promotest::ClipBytes());
}

// Without the decoding module no video plays, whatever the file: the load fails but a good file
// stays, and a run with the module plays it without downloading it again.
TEST_F(LoadTest, WithoutTheVideoModuleNothingLoadsAndTheFileStays) {
    struct Restore {
        ~Restore() { engine::video::SetModulePath(""); }
    } restore;
    engine::video::SetModulePath(dir.path() + "/no-such-module.so");
    PromoRun run(dir.path(), server.BaseUrl());
    CrossPromo::FirstPreloadLocal = false;
    auto c = MakeController();
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), false);
    const std::string videoPath = c->InterstitialData->LocalVideoPath;
    run.Step(30);
    EXPECT_EQ(promotest::ReadFile(videoPath), promotest::ClipBytes());

    engine::video::SetModulePath("");
    ASSERT_EQ(LoadAndWait(run, *c, CROSS_TYPE::INTER), true);
    EXPECT_EQ(server.VideoRequests("rr.mp4"), 1);
}

}  // namespace
