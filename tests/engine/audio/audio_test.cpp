// Audio on a headless engine: clips from the shipped sounds, sources, one-shots and the master
// volume that every sound obeys; the SDL2_mixer backend on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Plays short clips on an engine and checks which voices exist, how loud they are and when they
// end. The tests start and stop sounds through an AudioSource, then read the result back from it
// and from the voice list that Audio keeps for the whole engine. On the null backend a clip runs
// out as frames are stepped, so time moves through Seconds(); the last test opens the device
// backend, where a clip runs out in real time instead.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        AudioClip::ClearCache();
    }
    // The body runs before the engine member is destroyed, so the cache is emptied while the
    // engine still exists.
    ~AudioTest() override { AudioClip::ClearCache(); }

    // 60 frames a second of virtual real time.
    void Seconds(double s) {
        // The cast truncates, so 0.5 is added to round to the nearest frame: 0.3 s gives 18 frames
        // even if the product lands just under 18.
        for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) engine.Step();
    }

    // Must stay declared before source: members are initialised in this order, and source's
    // initialiser creates an object in this engine.
    Engine engine;
    AudioSource* source = GameObject::Create("Sfx")->AddComponent<AudioSource>();
};

TEST_F(AudioTest, ClipsLoadFromTheDataFolderOnceAndStayInside) {
    auto drive = AudioClip::Load("sounds/drive.wav");
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->name(), "drive");
    EXPECT_NEAR(drive->length(), 1.0f, 1e-3f);
    EXPECT_EQ(AudioClip::Load("sounds/drive.wav"), drive);
    // Refused for the ".." in it, although the path would lead back to the file loaded above.
    EXPECT_EQ(AudioClip::Load("sounds/../sounds/drive.wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("sounds/missing.wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("/etc/hostname"), nullptr);  // there, but not a sound
}

TEST_F(AudioTest, IsPlayingFollowsTheClipLengthAndLoopsUntilStopped) {
    source->clip = AudioClip::Load("sounds/carparked.wav");  // 0.41 s
    ASSERT_TRUE(source->clip);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 18 frames make 0.3 s, short of the 0.41 s clip; the 12 frames below bring it to 0.5 s, past
    // its end.
    Seconds(0.3);
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Audio::voices().empty());

    source->clip = AudioClip::Load("sounds/drive.wav");
    source->loop = true;
    source->Play();
    // Three times the length of the 1 s clip, so it would have ended long ago without the loop
    // flag.
    Seconds(3);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayOverTheMainClipAndDoNotCountAsIt) {
    auto boom = AudioClip::Load("sounds/boom.wav");
    // No main clip is set, so isPlaying() stays false while the same clip sounds twice, counted as
    // two one-shots.
    source->PlayOneShot(boom, 0.5f);
    source->PlayOneShot(boom);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    Seconds(1.2);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
}

TEST_F(AudioTest, MasterVolumeZeroSilencesEverySoundOneShotsIncluded) {
    auto click = AudioClip::Load("sounds/click.wav");
    auto drive = AudioClip::Load("sounds/drive.wav");
    source->SetVolume(0.8f);
    source->clip = drive;
    source->loop = true;
    source->Play();

    // A silenced voice stays in the list at volume 0 instead of being dropped, which is what lets
    // it be heard again later. No frame is stepped in this test, so the short click cannot run out
    // between the checks.
    Audio::SetMasterVolume(0);
    source->PlayOneShot(click, 0.5f);
    auto voices = Audio::voices();
    ASSERT_EQ(voices.size(), 2u);
    for (const AudioVoiceInfo& v : voices) {
        SCOPED_TRACE(v.clip);
        EXPECT_FALSE(v.audible());
        EXPECT_EQ(v.volume, 0);
    }

    // Turning sound back on reaches what is already playing.
    Audio::SetMasterVolume(1);
    // The earlier list is a copy with the old volumes, so it has to be fetched again.
    voices = Audio::voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].clip, "drive");
    EXPECT_NEAR(voices[0].volume, 0.8f, 1e-6f);
    EXPECT_EQ(voices[1].clip, "click");
    EXPECT_TRUE(voices[1].oneShot);
    // One-shot scale times source volume times master: 0.5 * 0.8 * 1 = 0.4. The loop has no scale
    // of its own and stays at 0.8.
    EXPECT_NEAR(voices[1].volume, 0.4f, 1e-6f);

    Audio::SetMasterVolume(7);  // clamped
    EXPECT_EQ(Audio::masterVolume(), 1);
}

TEST_F(AudioTest, DisablingOrDestroyingTheSourceStopsItsSounds) {
    source->clip = AudioClip::Load("sounds/drive.wav");
    source->loop = true;
    source->Play();
    source->PlayOneShot(AudioClip::Load("sounds/whoosh.wav"));
    source->gameObject()->SetActive(false);
    // Both the loop and the one-shot go at once, without a frame in between.
    EXPECT_TRUE(Audio::voices().empty());
    source->Play();  // an inactive source plays nothing
    EXPECT_TRUE(Audio::voices().empty());

    source->gameObject()->SetActive(true);
    source->Play();
    EXPECT_EQ(Audio::voices().size(), 1u);
    DestroyImmediate(source->gameObject());
    EXPECT_TRUE(Audio::voices().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    // A held object does not wake until Release(), so playOnAwake can still be set after
    // AddComponent and count.
    GameObject* go = World::Get().CreateObject("Music", nullptr, /*held=*/true);
    auto* music = go->AddComponent<AudioSource>();
    music->clip = AudioClip::Load("sounds/drive.wav");
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    World::Get().Release(go);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, MixerOnTheDummyDevicePlaysAndObeysTheMasterVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!Audio::Open(AudioBackendKind::Device)) GTEST_SKIP() << "SDL has no dummy audio driver";
    EXPECT_EQ(Audio::backendKind(), AudioBackendKind::Device);
    auto click = AudioClip::Load("sounds/click.wav");
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->length(), 0.035f, 2e-3f);  // decoded again by the mixer
    Audio::SetMasterVolume(0);
    source->PlayOneShot(click);
    // Muted but still a voice: it plays through silently and ends by itself, which the wait below
    // relies on.
    ASSERT_EQ(Audio::voices().size(), 1u);
    EXPECT_FALSE(Audio::voices()[0].audible());
    // The device drains the 35 ms click in real time; allow it plenty.
    for (int i = 0; i < 300 && source->oneShotsPlaying() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_TRUE(Audio::Open(AudioBackendKind::Null));
    EXPECT_EQ(Audio::backendKind(), AudioBackendKind::Null);
}

}  // namespace
