#pragma once
// Internal to engine/audio: what plays the voices. One file per backend: SDL2_mixer on a real
// device, and the null backend for headless runs, which plays nothing but keeps time so that
// is-playing answers as it would.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Decodes the clip's file into clip.decoded and sets its length; false (logged) on failure.
    virtual bool Decode(AudioClip& clip) = 0;
    // Starts a voice at volume 0..1; a handle >= 0, or -1 when it cannot play.
    virtual int Start(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int handle, float volume) = 0;
    virtual void Stop(int handle) = 0;
    virtual bool IsPlaying(int handle) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// Null (logged) when no audio device can be opened.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend();
// The same from a thread SDL did not start: SDL's per-thread state is freed before it returns.
std::unique_ptr<AudioBackend> MakeMixerAudioBackendOffThread();

}  // namespace engine
