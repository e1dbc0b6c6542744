#pragma once
// Sound output: the voices that sources start, the master volume that every voice obeys (one-
// shots included, playing ones at once), and the backend that plays them. Headless runs and
// tests keep the null backend (the default); the game opens the device with Open(Device), which
// falls back to the null backend when there is none.
//
// The null backend plays nothing but times each voice by its clip's length in real time, as a
// device would, so is-playing answers the same; voices() shows what is playing and how loud.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class AudioBackend;
class AudioSource;

enum class AudioBackendKind : uint8_t { Null, Device };

struct AudioVoiceInfo {
    std::string clip;
    float volume = 0;  // what is heard: source volume x one-shot scale x master volume
    bool loop = false;
    bool oneShot = false;
    bool audible() const { return volume > 0; }
};

class Audio : public System {
public:
    Audio();
    ~Audio() override;

    int order() const override { return 100; }
    // Finished voices are dropped here, once a frame.
    void OnUpdate() override;

    // 0..1 (clamped).
    static void SetMasterVolume(float volume);
    static float masterVolume();
    // Switches the backend; voices playing on the old one stop. False when Device was asked
    // for and the null backend is in use instead.
    static bool Open(AudioBackendKind kind);
    // Opens the device on a thread of its own, so that the first frames do not wait for it (a
    // machine without one can take a tenth of a second to say so). Until it is open the null
    // backend keeps time; when it is, looping voices carry over and start on the device, and
    // one-shots still playing end where they are.
    static void OpenDeviceInBackground();
    // The background open is still running.
    static bool openingDevice();
    // For a program about to end: a device still being opened is left to its thread rather than
    // waited for (a machine without one can take long to say so). The program must then end with
    // std::_Exit, so that no library's destructors run under that thread; openingAbandoned()
    // tells.
    static void AbandonOpening();
    static bool openingAbandoned();
    static AudioBackendKind backendKind();
    static std::vector<AudioVoiceInfo> voices();

    // Where relative clip paths are looked up: the shipped data folder ("assets" by default).
    static void SetDataFolder(std::string folder);
    static const std::string& dataFolder();

    // The running engine's audio (created on first use); null with no engine.
    static Audio* Find();
    // The same without creating it (null when none runs).
    static Audio* Existing();

    // Used by AudioSource and AudioClip.
    int StartVoice(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float scale,
                   bool loop, bool oneShot);
    void StopVoice(int voice);
    bool IsVoicePlaying(int voice);
    // Stops the source's voices (one-shots included when withOneShots).
    void StopSource(const AudioSource* source, bool withOneShots);
    int OneShotsPlaying(const AudioSource* source);
    // Re-applies volumes after a source's volume changed.
    void RefreshVolumes(const AudioSource* source);
    bool EnsureDecoded(AudioClip& clip);

private:
    struct Voice {
        int id = 0;
        int handle = -1;
        std::shared_ptr<AudioClip> clip;
        Weak<AudioSource> source;
        const AudioSource* sourceKey = nullptr;
        float scale = 1;
        bool loop = false;
        bool oneShot = false;
    };
    float VolumeOf(const Voice& v) const;
    void Reap();
    void UseBackend(std::unique_ptr<AudioBackend> backend, AudioBackendKind kind);
    void TakeOpenedDevice();
    void FinishOpening();

    std::unique_ptr<AudioBackend> backend_;
    AudioBackendKind kind_ = AudioBackendKind::Null;
    uint64_t backendSerial_ = 0;
    float master_ = 1;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
    // The background open: its thread and what it made (null: no device), shared with the
    // thread, which may outlive this system when the opening is abandoned.
    struct Opening {
        std::mutex mutex;
        std::unique_ptr<AudioBackend> opened;
        std::atomic<bool> done{false};
    };
    std::thread opener_;
    std::shared_ptr<Opening> opening_;
};

}  // namespace engine
