// The device backend: SDL2_mixer, one mixer channel per voice. On the desktop the mixer is
// loaded at run time, by the thread that opens the device, not linked: its codecs (FluidSynth,
// JACK, GLib, ...) would cost every start, a headless one too, a fifth of the work up to the
// menu in symbol look-ups. The web build links it (there is no loading at run time there).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Background.h"
#include "engine/log/Log.h"
#include "engine/platform/ModuleGate.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include "engine/platform/Symbols.h"
#endif

namespace engine {
namespace {

constexpr int kChannels = 32;

// The mixer's functions the backend calls.
struct MixerApi {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
};

#ifdef __EMSCRIPTEN__
const MixerApi* LoadMixer() {
    static const MixerApi api{
        Mix_Init,      Mix_Quit,        Mix_OpenAudio,     Mix_CloseAudio, Mix_AllocateChannels,
        Mix_QuerySpec, Mix_LoadWAV_RW,  Mix_QuickLoad_RAW, Mix_FreeChunk,  Mix_PlayChannelTimed,
        Mix_Volume,    Mix_HaltChannel, Mix_Playing};
    return &api;
}
#else
// Once per process; null (logged once) when the library or one of its functions is missing.
const MixerApi* LoadMixer() {
    static MixerApi api{};
    static const MixerApi* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";  // the ABI's soname
        // Local: its symbols and its codecs' stay out of the program's global scope. SDL itself
        // is the program's, already loaded.
        void* handle = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            Log::Warning(std::string("Audio: cannot load ") + kFile + " (" + LoadFailure() + ")");
            return;
        }
        std::string missing;
        TakeSymbol(handle, "Mix_Init", api.Init, missing);
        TakeSymbol(handle, "Mix_Quit", api.Quit, missing);
        TakeSymbol(handle, "Mix_OpenAudio", api.OpenAudio, missing);
        TakeSymbol(handle, "Mix_CloseAudio", api.CloseAudio, missing);
        TakeSymbol(handle, "Mix_AllocateChannels", api.AllocateChannels, missing);
        TakeSymbol(handle, "Mix_QuerySpec", api.QuerySpec, missing);
        TakeSymbol(handle, "Mix_LoadWAV_RW", api.LoadWAV_RW, missing);
        TakeSymbol(handle, "Mix_QuickLoad_RAW", api.QuickLoad_RAW, missing);
        TakeSymbol(handle, "Mix_FreeChunk", api.FreeChunk, missing);
        TakeSymbol(handle, "Mix_PlayChannelTimed", api.PlayChannelTimed, missing);
        TakeSymbol(handle, "Mix_Volume", api.Volume, missing);
        TakeSymbol(handle, "Mix_HaltChannel", api.HaltChannel, missing);
        TakeSymbol(handle, "Mix_Playing", api.Playing, missing);
        if (!missing.empty()) {
            // Kept loaded: it may have started threads.
            Log::Warning(std::string("Audio: ") + kFile + " lacks " + missing);
            return;
        }
        loaded = &api;
    });
    return loaded;
}
#endif

struct Chunk;
// The chunks a backend made, so that it can free them before it closes the device while clips
// may outlive it (and a clip may go first).
struct ChunkRegistry {
    std::vector<Chunk*> chunks;
};

struct Chunk : AudioClip::Decoded {
    const MixerApi* mix = nullptr;
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> samples;  // owned here when the chunk was made from memory
    std::shared_ptr<ChunkRegistry> registry;
    ~Chunk() override {
        if (chunk) mix->FreeChunk(chunk);
        std::erase(registry->chunks, this);
    }
};

class MixerAudioBackend : public AudioBackend {
public:
    explicit MixerAudioBackend(const MixerApi* mix) : mix_(mix) {}
    ~MixerAudioBackend() override {
        if (!open_) return;
        mix_->HaltChannel(-1);
        // Chunks go before the device; clips that still hold one see it emptied.
        for (Chunk* c : registry_->chunks)
            if (c->chunk) {
                mix_->FreeChunk(c->chunk);
                c->chunk = nullptr;
            }
        mix_->CloseAudio();
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: SDL audio: ") + SDL_GetError());
            return false;
        }
        mix_->Init(MIX_INIT_OGG);
        if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning(std::string("Audio: cannot open the device: ") + Mix_GetError());
            mix_->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mix_->AllocateChannels(kChannels);
        mix_->QuerySpec(&freq_, &format_, &channels_);
        open_ = true;
        return true;
    }

    const char* name() const override { return "SDL2_mixer"; }

    bool Decode(AudioClip& clip) override {
        if (clip.fromPcm()) return DecodePcm(clip);
        Mix_Chunk* chunk = mix_->LoadWAV_RW(SDL_RWFromFile(clip.path().c_str(), "rb"), 1);
        if (!chunk) {
            Log::Warning("Audio: cannot decode \"" + clip.path() + "\": " + Mix_GetError());
            return false;
        }
        int frameBytes = int(SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        clip.SetLength(frameBytes > 0 && freq_ > 0 ? float(chunk->alen) / float(frameBytes * freq_)
                                                   : 0);
        auto decoded = std::make_unique<Chunk>();
        decoded->mix = mix_;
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
        decoded->mix = mix_;
        decoded->registry = registry_;
        const size_t bytes = clip.pcm().size() * sizeof(int16_t);
        decoded->samples.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(decoded->samples.data(), clip.pcm().data(), bytes);
        cvt.len = static_cast<int>(bytes);
        cvt.buf = decoded->samples.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("Audio: cannot convert \"" + clip.name() + "\": " + SDL_GetError());
            return false;
        }
        const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        decoded->chunk = mix_->QuickLoad_RAW(decoded->samples.data(), length);
        if (!decoded->chunk) {
            Log::Warning("Audio: cannot load \"" + clip.name() + "\": " + Mix_GetError());
            return false;
        }
        registry_->chunks.push_back(decoded.get());
        clip.decoded = std::move(decoded);
        return true;
    }

    int Start(const AudioClip& clip, float volume, bool loop) override {
        auto* c = dynamic_cast<Chunk*>(clip.decoded.get());
        if (!c || !c->chunk) return -1;
        int channel = mix_->PlayChannelTimed(-1, c->chunk, loop ? -1 : 0, -1);
        if (channel < 0) {
            if (!warnedFull_) Log::Warning("Audio: every channel is busy; a sound was dropped");
            warnedFull_ = true;
            return -1;
        }
        SetVolume(channel, volume);
        return channel;
    }

    void SetVolume(int handle, float volume) override {
        if (handle < 0) return;
        mix_->Volume(handle, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
    void Stop(int handle) override {
        if (handle >= 0) mix_->HaltChannel(handle);
    }
    bool IsPlaying(int handle) override { return handle >= 0 && mix_->Playing(handle) != 0; }

private:
    const MixerApi* mix_;
    std::shared_ptr<ChunkRegistry> registry_ = std::make_shared<ChunkRegistry>();
    bool open_ = false;
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = AUDIO_S16SYS;
    bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend() {
    const MixerApi* mix = LoadMixer();
    if (!mix) return nullptr;
    auto backend = std::make_unique<MixerAudioBackend>(mix);
    if (!backend->Open()) return nullptr;
    return backend;
}

std::unique_ptr<AudioBackend> MakeMixerAudioBackendOffThread() {
    // Not while the launch holds library loads back (ModuleGate.h says why).
    if constexpr (kThreads) ModuleGate::WaitOpen();
    std::unique_ptr<AudioBackend> backend = MakeMixerAudioBackend();
    SDL_TLSCleanup();
    return backend;
}

}  // namespace engine
