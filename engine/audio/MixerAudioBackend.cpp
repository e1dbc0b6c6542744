// The device backend: SDL2_mixer, one mixer channel per voice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

struct Chunk;
// The chunks a backend made, so that it can free them before it closes the device while clips
// may outlive it (and a clip may go first).
struct ChunkRegistry {
    std::vector<Chunk*> chunks;
};

// One decoded clip. The clip owns it and the registry only points at it, while the shared registry
// pointer keeps that list alive for clips that outlast the backend.
struct Chunk : AudioClip::Decoded {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> samples;  // owned here when the chunk was made from memory
    std::shared_ptr<ChunkRegistry> registry;
    ~Chunk() override {
        // chunk is null when the backend went first or when decoding failed. This runs before
        // samples is destroyed, so the mixer lets go of the buffer while it still exists.
        if (chunk) Mix_FreeChunk(chunk);
        std::erase(registry->chunks, this);
    }
};

class MixerAudioBackend : public AudioBackend {
public:
    ~MixerAudioBackend() override {
        // A failed Open has already undone its own steps, so there is nothing to close.
        if (!open_) return;
        Mix_HaltChannel(-1);
        // Chunks go before the device; clips that still hold one see it emptied.
        for (Chunk* c : registry_->chunks)
            if (c->chunk) {
                Mix_FreeChunk(c->chunk);
                // Keeps ~Chunk from freeing it again after the device is closed, and makes Start
                // refuse the clip.
                c->chunk = nullptr;
            }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: SDL audio: ") + SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning(std::string("Audio: cannot open the device: ") + Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        // The device may open with another format than the one requested; clip lengths and PCM
        // conversion rely on the real values.
        Mix_QuerySpec(&freq_, &format_, &channels_);
        open_ = true;
        return true;
    }

    const char* name() const override { return "SDL2_mixer"; }

    bool Decode(AudioClip& clip) override {
        if (clip.fromPcm()) return DecodePcm(clip);
        Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
        if (!chunk) {
            Log::Warning("Audio: cannot decode \"" + clip.path() + "\": " + Mix_GetError());
            return false;
        }
        // Mix_LoadWAV has converted the sound to the device format, so the length follows from
        // that: 16-bit stereo has 4-byte frames, and 88200 bytes at 44100 Hz are 88200 / 176400 =
        // 0.5 s.
        int frameBytes = int(SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        clip.SetLength(frameBytes > 0 && freq_ > 0 ? float(chunk->alen) / float(frameBytes * freq_)
                                                   : 0);
        auto decoded = std::make_unique<Chunk>();
        decoded->chunk = chunk;
        decoded->registry = registry_;
        registry_->chunks.push_back(decoded.get());
        clip.decoded = std::move(decoded);
        return true;
    }

    // Converts the samples to the device's format once; the chunk plays from that copy.
    bool DecodePcm(AudioClip& clip) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.pcmChannels()),
                              clip.pcmRate(), format_, static_cast<Uint8>(channels_), freq_) < 0) {
            Log::Warning("Audio: cannot convert \"" + clip.name() + "\": " + SDL_GetError());
            return false;
        }
        auto decoded = std::make_unique<Chunk>();
        // Set before any early return below, since ~Chunk uses the registry without a check.
        decoded->registry = registry_;
        const size_t bytes = clip.pcm().size() * sizeof(int16_t);
        // SDL converts in place and may need len_mult times the input size, so the buffer is sized
        // for that up front. It must not be resized later, as cvt and then the chunk point into
        // it.
        decoded->samples.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(decoded->samples.data(), clip.pcm().data(), bytes);
        cvt.len = static_cast<int>(bytes);
        cvt.buf = decoded->samples.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("Audio: cannot convert \"" + clip.name() + "\": " + SDL_GetError());
            return false;
        }
        const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        // Takes the pointer without copying, so samples must live as long as the chunk.
        decoded->chunk = Mix_QuickLoad_RAW(decoded->samples.data(), length);
        if (!decoded->chunk) {
            Log::Warning("Audio: cannot load \"" + clip.name() + "\": " + Mix_GetError());
            return false;
        }
        registry_->chunks.push_back(decoded.get());
        clip.decoded = std::move(decoded);
        return true;
    }

    int Start(const AudioClip& clip, float volume, bool loop) override {
        // Null when the clip is undecoded or was decoded by another kind of backend.
        auto* c = dynamic_cast<Chunk*>(clip.decoded.get());
        if (!c || !c->chunk) return -1;
        int channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
        if (channel < 0) {
            if (!warnedFull_) Log::Warning("Audio: every channel is busy; a sound was dropped");
            warnedFull_ = true;
            return -1;
        }
        // A channel keeps the volume of its last sound, so each start sets its own.
        SetVolume(channel, volume);
        return channel;
    }

    void SetVolume(int handle, float volume) override {
        // SDL_mixer reads channel -1 as all channels, so the handle of a failed Start must not
        // reach it, here or in Stop and IsPlaying.
        if (handle < 0) return;
        // Scales to 0..128: a volume of 0.5 becomes 64.
        Mix_Volume(handle, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
    void Stop(int handle) override {
        if (handle >= 0) Mix_HaltChannel(handle);
    }
    bool IsPlaying(int handle) override { return handle >= 0 && Mix_Playing(handle) != 0; }

private:
    std::shared_ptr<ChunkRegistry> registry_ = std::make_shared<ChunkRegistry>();
    bool open_ = false;
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = AUDIO_S16SYS;
    bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend() {
    auto backend = std::make_unique<MixerAudioBackend>();
    if (!backend->Open()) return nullptr;
    return backend;
}

std::unique_ptr<AudioBackend> MakeMixerAudioBackendOffThread() {
    std::unique_ptr<AudioBackend> backend = MakeMixerAudioBackend();
    // Comes last because the SDL calls above can create per-thread state.
    SDL_TLSCleanup();
    return backend;
}

}  // namespace engine
