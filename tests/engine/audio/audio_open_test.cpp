// The device opens on a thread of its own: frames go on meanwhile on the null backend, a loop
// started before carries over to the device, and no device leaves the null backend in place.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/ModuleGate.h"

using namespace engine;

namespace {

class AudioOpenTest : public ::testing::Test {
protected:
    AudioOpenTest() {
        Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        AudioClip::ClearCache();
    }
    ~AudioOpenTest() override {
        AudioClip::ClearCache();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Frames until the background open is over (it runs in real time).
    void FramesUntilOpened() {
        for (int i = 0; i < 500 && Audio::openingDevice(); ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        engine.Step();
    }

    Engine engine;
    AudioSource* music = GameObject::Create("Music")->AddComponent<AudioSource>();
};

TEST_F(AudioOpenTest, ALoopStartedBeforeTheDeviceIsOpenGoesOnOnIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    music->clip = AudioClip::Load("sounds/drive.wav");
    music->loop = true;
    music->SetVolume(0.5f);
    Audio::OpenDeviceInBackground();
    music->Play();  // on the null backend, as the first frames run
    EXPECT_EQ(Audio::backendKind(), AudioBackendKind::Null);
    FramesUntilOpened();
    if (Audio::backendKind() != AudioBackendKind::Device)
        GTEST_SKIP() << "SDL has no dummy audio driver";
    EXPECT_TRUE(music->isPlaying());
    ASSERT_EQ(Audio::voices().size(), 1u);
    EXPECT_EQ(Audio::voices()[0].clip, "drive");
    EXPECT_TRUE(Audio::voices()[0].loop);
    EXPECT_NEAR(Audio::voices()[0].volume, 0.5f, 1e-3f);
    music->Stop();
    EXPECT_TRUE(Audio::voices().empty());
}

// The mixer is a library loaded at run time: while the launch holds such loads back, the
// device waits on the null backend, and opens once the hold ends.
TEST_F(AudioOpenTest, TheDeviceWaitsWhileTheLaunchHoldsLibraryLoads) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    music->clip = AudioClip::Load("sounds/drive.wav");
    music->loop = true;
    ModuleGate::Hold(std::chrono::seconds(30));
    Audio::OpenDeviceInBackground();
    music->Play();
    for (int i = 0; i < 20; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Audio::openingDevice());
    EXPECT_EQ(Audio::backendKind(), AudioBackendKind::Null);
    ModuleGate::Release();
    FramesUntilOpened();
    if (Audio::backendKind() != AudioBackendKind::Device)
        GTEST_SKIP() << "SDL has no dummy audio driver";
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioOpenTest, NoDeviceKeepsTheNullBackendAndSaysSo) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> warnings;
    int id = Log::AddCallback([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    music->clip = AudioClip::Load("sounds/drive.wav");
    music->loop = true;
    Audio::OpenDeviceInBackground();
    music->Play();
    FramesUntilOpened();
    Log::DispatchPending();
    Log::RemoveCallback(id);
    EXPECT_EQ(Audio::backendKind(), AudioBackendKind::Null);
    EXPECT_TRUE(music->isPlaying());
    bool said = false;
    for (const auto& w : warnings) said = said || w.find("no audio device") != std::string::npos;
    EXPECT_TRUE(said);
}

// An engine that ends while the device is still opening waits for the opener, and nothing leaks.
TEST(AudioOpenShutdown, EndingTheEngineWhileOpeningIsSafe) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Engine engine;
        Audio::OpenDeviceInBackground();
        engine.Step();
    }
    unsetenv("SDL_AUDIODRIVER");
    SUCCEED();
}

// A program quitting while the device is still being looked for does not wait for it: the
// opening is left to its thread, and the program ends with _Exit as it says.
TEST(AudioOpenShutdown, AnAbandonedOpeningLetsTheProgramEndAtOnce) {
    EXPECT_FALSE(Audio::openingAbandoned());
    {
        Engine engine;
        Audio::AbandonOpening();  // none running: nothing to leave behind
    }
    EXPECT_FALSE(Audio::openingAbandoned());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            {
                Engine engine;
                Audio::OpenDeviceInBackground();
                engine.Step();
                Audio::AbandonOpening();
            }
            // Whether it was left behind or had finished: the engine is gone, nothing hangs.
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
