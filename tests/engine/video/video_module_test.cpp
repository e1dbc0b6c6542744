// The FFmpeg module behind the video decoder: a module that is missing or is not the one the
// host expects fails the decoder with a reason naming it, at once and without a crash; the real
// one decodes with FFmpeg kept out of the process's global symbol scope; and no program links
// FFmpeg itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/ModuleGate.h"
#include "engine/video/VideoCheck.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoModule.h"
#include "engine/video/VideoPlayer.h"
#include "support/Files.h"
#include "tests/engine/platform/platform_test_util.h"
#include "tests/support/ElfNeeded.h"

namespace {

using engine::VideoDecoder;

const std::string kClip = std::string(TB_SOURCE_DIR) + "/assets/LocalAd/LocalVideo.mp4";

// Polls while the decoder opens; a decoder that never settles ends the wait rather than the run.
VideoDecoder::State Settle(const VideoDecoder& decoder) {
    for (int i = 0; i < 2000 && decoder.state() == VideoDecoder::State::Opening; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return decoder.state();
}

class VideoModuleTest : public ::testing::Test {
protected:
    void TearDown() override { engine::video::SetModulePath(""); }
    tbtest::TempDir dir;
};

// While the launch holds module loads back, a decoder waits before it loads the module; it goes
// on when the hold is released or runs out, and a decoder ended meanwhile ends at once.
TEST_F(VideoModuleTest, WhileLoadsAreHeldTheDecoderWaits) {
    using Clock = std::chrono::steady_clock;
    engine::ModuleGate::Hold(std::chrono::seconds(30));
    {
        VideoDecoder decoder(kClip, {});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(decoder.state(), VideoDecoder::State::Opening);
        engine::ModuleGate::Release();
        EXPECT_EQ(Settle(decoder), VideoDecoder::State::Ready) << decoder.error();
    }
    engine::ModuleGate::Hold(std::chrono::seconds(30));
    const auto ended = Clock::now();
    { VideoDecoder abandoned(kClip, {}); }
    EXPECT_LT(Clock::now() - ended, std::chrono::seconds(5)) << "a stop ends the wait";
    EXPECT_TRUE(engine::ModuleGate::held());
    // A hold that nobody releases ends by itself.
    engine::ModuleGate::Hold(std::chrono::milliseconds(100));
    VideoDecoder late(kClip, {});
    EXPECT_EQ(Settle(late), VideoDecoder::State::Ready) << late.error();
    EXPECT_FALSE(engine::ModuleGate::held());
    engine::ModuleGate::Release();
}

TEST_F(VideoModuleTest, ModuleThatCannotServeFailsTheDecoderNamingIt) {
    const std::string text = dir / "libtext.so";
    engine::Files::WriteText(text, "not a shared object\n");
    struct Case {
        std::string module;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "libabsent.so", "cannot load the video module"},
        {text, "cannot load the video module"},
        {TB_STUB_WITHOUT_ENTRY, "no tb_video_backend entry"},
        {TB_STUB_OTHER_VERSION, "is version"},
    };
    for (const Case& c : cases) {
        engine::video::SetModulePath(c.module);
        for (bool audio : {false, true}) {
            engine::VideoDecoderOptions options;
            options.decodeAudio = audio;
            VideoDecoder decoder(kClip, options);
            ASSERT_EQ(Settle(decoder), VideoDecoder::State::Failed) << c.module;
            EXPECT_NE(decoder.error().find(c.reason), std::string::npos) << decoder.error();
            EXPECT_NE(decoder.error().find(c.module), std::string::npos) << decoder.error();
            EXPECT_EQ(decoder.Queued(), 0u);
            EXPECT_FALSE(decoder.Finished());
            EXPECT_TRUE(decoder.TakeAudio().empty());
        }
        // Going while the worker is still loading the module.
        for (int i = 0; i < 5; ++i) VideoDecoder opening(kClip, {});
    }
    // A failed module file leaves the usual one usable in the same process.
    engine::video::SetModulePath("");
    VideoDecoder decoder(kClip, {});
    EXPECT_EQ(Settle(decoder), VideoDecoder::State::Ready) << decoder.error();
}

// What cross promotion sees: the player fails preparation as for an unreadable file, one line.
TEST_F(VideoModuleTest, PlayerWithoutTheModuleFailsPreparationWithOneLine) {
    engine::Engine eng;
    const std::string absent = dir / "libabsent.so";
    engine::video::SetModulePath(absent);
    tbtest::LogRecorder log;
    auto* p = engine::GameObject::Create("Promo")->AddComponent<engine::VideoPlayer>();
    p->source = engine::VideoSource::Url;
    p->url = kClip;
    std::vector<std::string> errors;
    int prepared = 0;
    p->errorReceived.Add([&](const std::string& e) { errors.push_back(e); });
    p->prepareCompleted.Add([&] { ++prepared; });
    p->Play();
    for (int i = 0; i < 2000 && (p->isPreparing() || errors.empty()); ++i) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 10; ++i) eng.Step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(absent), std::string::npos) << errors[0];
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(p->isPrepared());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(
        log.Has(engine::LogType::Warning,
                "Video: cannot play \"" + kClip + "\": cannot load the video module " + absent));
}

// A check opens a file and decodes its first picture on a worker; the verdict comes on the main
// thread at a later frame start, and tells a file that does not play from a process that has no
// decoder (where a good file must not be thrown away).
TEST_F(VideoModuleTest, CheckTellsPlayableFilesFromUnplayableOnesAndAMissingModule) {
    using engine::VideoCheckResult;
    const std::string text = dir / "text.mp4";
    engine::Files::WriteText(text, "not a video\n");
    const std::string clip = tbtest::ReadFile(kClip);
    const std::string cut = dir / "cut.mp4";
    engine::Files::WriteText(cut, clip.substr(0, clip.size() / 2));  // its index is at the end
    struct Case {
        std::string module, file;
        VideoCheckResult result;
    };
    const Case cases[] = {
        {"", kClip, VideoCheckResult::Plays},
        {"", text, VideoCheckResult::Unplayable},
        {"", cut, VideoCheckResult::Unplayable},
        {"", dir / "absent.mp4", VideoCheckResult::Unplayable},
        {dir / "libabsent.so", kClip, VideoCheckResult::NoDecoder},
        {"", kClip, VideoCheckResult::Plays},
    };
    {
        engine::Engine eng;
        for (const Case& c : cases) {
            engine::video::SetModulePath(c.module);
            int verdicts = 0;
            VideoCheckResult result{};
            std::string why;
            engine::VideoChecks::Check(c.file, [&](VideoCheckResult r, const std::string& w) {
                ++verdicts;
                result = r;
                why = w;
            });
            EXPECT_EQ(verdicts, 0) << c.file;  // never at once
            for (int i = 0; i < 2000 && verdicts == 0; ++i) {
                eng.Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            eng.Step();
            ASSERT_EQ(verdicts, 1) << c.file;
            EXPECT_EQ(result, c.result) << c.file << ": " << why;
            EXPECT_EQ(why.empty(), c.result == VideoCheckResult::Plays) << c.file << ": " << why;
        }
        // Going with checks under way: their verdicts never come.
        engine::VideoChecks::Check(kClip, [](VideoCheckResult, const std::string&) { FAIL(); });
    }
    bool atOnce = false;
    engine::VideoChecks::Check(kClip, [&](VideoCheckResult r, const std::string&) {
        atOnce = r == VideoCheckResult::NoDecoder;
    });
    EXPECT_TRUE(atOnce);  // no engine runs
}

// The point of the module: FFmpeg's symbols do not join the global scope that the GL driver's
// lookups walk, even once a video plays.
TEST_F(VideoModuleTest, DecodesWithFfmpegOutOfTheGlobalScope) {
    engine::VideoDecoderOptions options;
    options.decodeAudio = true;
    VideoDecoder decoder(kClip, options);
    ASSERT_EQ(Settle(decoder), VideoDecoder::State::Ready) << decoder.error();
    engine::VideoFrame frame;
    ASSERT_TRUE(decoder.Pop(frame));
    EXPECT_EQ(frame.width, 360);
    EXPECT_EQ(frame.height, 640);
    EXPECT_EQ(frame.rgba.size(), 360u * 640u * 4u);
    EXPECT_FALSE(decoder.TakeAudio().empty());
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "avformat_open_input"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "avcodec_send_packet"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "tb_video_backend"), nullptr);
}

bool IsFfmpeg(const std::string& library) {
    for (const char* prefix : {"libavformat", "libavcodec", "libavutil", "libswscale",
                               "libswresample", "libavfilter", "libavdevice", "libpostproc"})
        if (library.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(VideoModuleLink, NoProgramLinksFfmpegOnlyTheModuleDoes) {
    std::string error;
    std::vector<std::string> module = tbtest::NeededLibraries(TB_VIDEO_MODULE, error);
    EXPECT_TRUE(std::any_of(module.begin(), module.end(), IsFfmpeg)) << TB_VIDEO_MODULE;
    // The game, and this program as one more user of the video library.
    for (const std::string& program : {std::string(TB_GAME), std::string("/proc/self/exe")}) {
        const std::vector<std::string> needed = tbtest::NeededLibraries(program, error);
        EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()) << program;
        for (const std::string& library : needed)
            EXPECT_FALSE(IsFfmpeg(library)) << program << " links " << library;
    }
}

}  // namespace
