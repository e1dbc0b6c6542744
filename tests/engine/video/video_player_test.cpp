// The video player on a headless engine: preparing shipped clips and files of several containers,
// refusing what is no playable video, presenting frames on the video's own clock, looping,
// dropping late frames, the sound track, and prompt shutdown of the decoder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/engine/platform/platform_test_util.h"

namespace {

using engine::VideoPlayer;
using engine::VideoSource;

const std::string kFixtures = std::string(TB_SOURCE_DIR) + "/tests/engine/video/fixtures/";
const std::string kClip = std::string(TB_SOURCE_DIR) + "/assets/LocalAd/LocalVideo.mp4";

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(std::string(TB_SOURCE_DIR) + "/assets"); }
    void TearDown() override { engine::Resources::SetRoot(""); }

    VideoPlayer* MakePlayer(VideoSource source, const std::string& where) {
        auto* go = engine::GameObject::Create("Promo");
        auto* p = go->AddComponent<VideoPlayer>();
        p->source = source;
        (source == VideoSource::VideoClip ? p->clip : p->url) = where;
        p->prepareCompleted.Add([this] { ++prepared; });
        p->errorReceived.Add([this](const std::string& e) { errors.push_back(e); });
        return p;
    }

    // Steps frames until done() holds, giving the worker real time between frames; false when
    // it never does.
    template <class F>
    bool StepUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    engine::Engine eng;
    int prepared = 0;
    std::vector<std::string> errors;
    tbtest::TempDir dir;
};

TEST_F(VideoPlayerTest, PreparesClipsOfEveryContainerWithTheFirstFrameReady) {
    struct Case {
        VideoSource source;
        std::string where;
        int width, height;
    };
    const Case cases[] = {
        {VideoSource::VideoClip, "LocalAd/LocalVideo", 360, 640},
        {VideoSource::Url, kClip, 360, 640},
        {VideoSource::Url, "file://" + kClip, 360, 640},
        {VideoSource::Url, kFixtures + "small.avi", 64, 48},
        {VideoSource::Url, kFixtures + "small.webm", 64, 48},
    };
    for (const Case& c : cases) {
        prepared = 0;
        VideoPlayer* p = MakePlayer(c.source, c.where);
        p->Prepare();
        ASSERT_TRUE(StepUntil([&] { return p->isPrepared(); })) << c.where;
        EXPECT_EQ(prepared, 1) << c.where;
        ASSERT_TRUE(p->texture()) << c.where;
        EXPECT_EQ(p->texture()->width(), c.width) << c.where;
        EXPECT_EQ(p->texture()->height(), c.height) << c.where;
        EXPECT_EQ(p->frameCount(), 1) << c.where;
        EXPECT_FALSE(p->isPlaying()) << c.where;
        engine::DestroyImmediate(p->gameObject());
    }
    EXPECT_TRUE(errors.empty());
}

// The first frame of the built-in clip: a dark title band over the green stage, upright.
TEST_F(VideoPlayerTest, FramesArriveUpright) {
    VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    p->Prepare();
    ASSERT_TRUE(StepUntil([&] { return p->isPrepared(); }));
    const auto& px = p->texture()->pixels();
    auto at = [&](size_t x, size_t y) { return &px[(y * 360 + x) * 4]; };
    const uint8_t* sky = at(20, 10);
    const uint8_t* band = at(20, 90);
    const uint8_t* grass = at(40, 450);
    EXPECT_GT(sky[0] + sky[1] + sky[2], band[0] + band[1] + band[2] + 150)
        << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]) << " / " << int(band[0]) << ","
        << int(band[1]) << "," << int(band[2]);
    EXPECT_GT(grass[1], grass[0] + 40);
    EXPECT_GT(grass[1], grass[2] + 40);
}

TEST_F(VideoPlayerTest, WhatIsNoPlayableVideoFailsPreparationWithALine) {
    const std::string clip = engine::Files::ReadBytes(kClip).has_value() ? kClip : "";
    ASSERT_FALSE(clip.empty());
    auto bytes = *engine::Files::ReadBytes(kClip);
    engine::Files::WriteBytes(dir / "half.mp4", std::span(bytes.data(), bytes.size() / 2));
    engine::Files::WriteText(dir / "text.mp4", "this is not a video at all\n");
    engine::Files::WriteBytes(dir / "empty.mp4", std::vector<uint8_t>{});
    struct Case {
        VideoSource source;
        std::string where;
    };
    const Case cases[] = {
        {VideoSource::Url, dir / "half.mp4"},
        {VideoSource::Url, dir / "text.mp4"},
        {VideoSource::Url, dir / "empty.mp4"},
        {VideoSource::Url, kFixtures + "audio_only.m4a"},
        {VideoSource::Url, kFixtures + "playlist.m3u8"},
        {VideoSource::Url, dir / "missing.mp4"},
        {VideoSource::Url, dir.path()},
        {VideoSource::Url, "http://127.0.0.1:9/promo.mp4"},
        {VideoSource::VideoClip, "LocalAd/NoSuchVideo"},
    };
    for (const Case& c : cases) {
        errors.clear();
        prepared = 0;
        tbtest::LogRecorder log;
        VideoPlayer* p = MakePlayer(c.source, c.where);
        p->Play();
        ASSERT_TRUE(StepUntil([&] { return !errors.empty(); })) << c.where;
        EXPECT_EQ(errors.size(), 1u) << c.where;
        EXPECT_TRUE(log.Has(engine::LogType::Warning, "Video: cannot play")) << c.where;
        EXPECT_FALSE(p->isPrepared()) << c.where;
        EXPECT_FALSE(p->isPlaying()) << c.where;
        EXPECT_FALSE(p->texture()) << c.where;
        EXPECT_EQ(prepared, 0) << c.where;
        engine::DestroyImmediate(p->gameObject());
    }
}

// Frames are shown in order, never ahead of the clock; without looping the clip ends.
TEST_F(VideoPlayerTest, PlaysOnItsOwnClockAndEndsOrLoops) {
    for (bool loop : {false, true}) {
        VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
        p->isLooping = loop;
        p->skipOnDrop = false;  // no skipping: every frame of the clip is shown once
        int ends = 0;
        p->loopPointReached.Add([&] { ++ends; });
        p->Play();
        ASSERT_TRUE(StepUntil([&] { return p->isPrepared(); }));
        EXPECT_TRUE(p->isPlaying());
        double lastTime = -1;
        int64_t lastCount = p->frameCount();
        bool ok = StepUntil(
            [&] {
                EXPECT_GE(p->time(), lastTime);
                lastTime = p->time();
                EXPECT_GE(p->frameCount(), lastCount);
                lastCount = p->frameCount();
                return loop ? p->time() > 5.0 : !p->isPlaying();
            },
            5000);
        ASSERT_TRUE(ok) << "loop " << loop;
        if (loop) {
            EXPECT_TRUE(p->isPlaying());
            EXPECT_GT(p->frameCount(), 120);  // 4 s at 30 fps, and on into the second pass
            EXPECT_EQ(ends, 0);
        } else {
            EXPECT_EQ(p->frameCount(), 120);
            EXPECT_EQ(p->droppedFrames(), 0);
            EXPECT_EQ(ends, 1);
        }
        engine::DestroyImmediate(p->gameObject());
    }
}

// A long frame of the game makes the queued frames late: the newest due one is shown, the rest
// are dropped, and the video keeps its pace instead of slowing down.
TEST_F(VideoPlayerTest, LateFramesAreDroppedWhenSkippingIsAllowed) {
    VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    p->Play();
    ASSERT_TRUE(StepUntil([&] { return p->isPrepared(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the queue fill
    eng.SetFrameTime(0.2);
    eng.Step();
    EXPECT_GE(p->droppedFrames(), 3);
    EXPECT_EQ(p->frameCount(), 2);
    EXPECT_NEAR(p->time(), 0.2, 1e-6);
}

// Long game frames that find the decoder behind: without skipping, the clock waits for the
// pictures but never runs backwards, and every picture is still shown once, in order.
TEST_F(VideoPlayerTest, WithoutSkippingTheClockNeverRunsBackOnLongFrames) {
    VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    p->skipOnDrop = false;
    p->Play();
    ASSERT_TRUE(StepUntil([&] { return p->isPrepared(); }));
    eng.SetFrameTime(0.2);
    double lastTime = p->time();
    int64_t lastCount = p->frameCount();
    int backwards = 0;
    // Little real time between frames, so the decoder is often found behind.
    for (int i = 0; i < 20000 && p->isPlaying(); ++i) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (p->time() < lastTime) ++backwards;
        EXPECT_GE(p->frameCount(), lastCount);
        lastTime = p->time();
        lastCount = p->frameCount();
    }
    EXPECT_EQ(backwards, 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->frameCount(), 120);
    EXPECT_EQ(p->droppedFrames(), 0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndPlayGoesOn) {
    VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    p->skipOnDrop = false;
    p->Play();
    ASSERT_TRUE(StepUntil([&] { return p->time() > 0.5; }));
    p->Pause();
    const double at = p->time();
    const int64_t shown = p->frameCount();
    for (int i = 0; i < 30; ++i) eng.Step();
    EXPECT_EQ(p->time(), at);
    EXPECT_EQ(p->frameCount(), shown);
    EXPECT_TRUE(p->isPrepared());
    p->Play();
    ASSERT_TRUE(StepUntil([&] { return p->frameCount() > shown; }));
    EXPECT_GT(p->time(), at);
}

TEST_F(VideoPlayerTest, SoundTrackPlaysThroughItsSourceAtTheSourceVolume) {
    auto* go = engine::GameObject::Create("Promo");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetVolume(0.5f);
    auto* p = go->AddComponent<VideoPlayer>();
    p->source = VideoSource::VideoClip;
    p->clip = "LocalAd/LocalVideo";
    p->isLooping = true;
    p->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
    p->SetTargetAudioSource(0, source);
    p->EnableAudioTrack(0, true);
    p->Play();
    ASSERT_TRUE(StepUntil([&] { return p->isPlaying(); }));
    ASSERT_TRUE(source->clip);
    EXPECT_NEAR(source->clip->length(), 4.0f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    auto voices = engine::Audio::voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_NEAR(voices[0].volume, 0.5f, 1e-6);
    p->Pause();
    EXPECT_FALSE(source->isPlaying());

    // With the track disabled nothing is decoded for it and the source stays silent.
    auto* quiet = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    auto* quietSource = quiet->gameObject()->AddComponent<engine::AudioSource>();
    quiet->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
    quiet->SetTargetAudioSource(0, quietSource);
    quiet->EnableAudioTrack(0, false);
    quiet->Play();
    ASSERT_TRUE(StepUntil([&] { return quiet->isPlaying(); }));
    EXPECT_FALSE(quietSource->clip);
    EXPECT_FALSE(quietSource->isPlaying());
}

// The worker never holds more than its queue, and stops at once when the decoder goes, also
// while it is still opening the file or waiting for room in the queue.
TEST_F(VideoPlayerTest, DecoderQueueIsBoundedAndShutdownIsPrompt) {
    engine::VideoDecoderOptions options;
    options.loop = true;
    options.queueFrames = 3;
    {
        engine::VideoDecoder decoder(kClip, options);
        for (int i = 0; i < 500 && decoder.state() == engine::VideoDecoder::State::Opening; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(decoder.state(), engine::VideoDecoder::State::Ready);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(decoder.Queued(), 3u);
        engine::VideoFrame f;
        double last = -1;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(decoder.Pop(f));
            EXPECT_GT(f.time, last);
            last = f.time;
        }
    }
    for (int i = 0; i < 20; ++i) engine::VideoDecoder opening(kClip, options);

    VideoPlayer* p = MakePlayer(VideoSource::VideoClip, "LocalAd/LocalVideo");
    p->isLooping = true;
    p->Play();
    eng.Step();
    engine::DestroyImmediate(p->gameObject());
    eng.Step();
}

}  // namespace
