// The null backend: nothing is heard, but each voice lasts its clip's length in real time.
#include <SDL.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>  // the declarations; the decoder is built in tb_stb_impl

namespace engine {
namespace {

struct Timed : AudioClip::Decoded {};

// Goes by the first four bytes, not the extension. A file that cannot be opened gives false too;
// WavLength then fails on it and Decode logs that.
bool IsOgg(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    char magic[4] = {};
    size_t n = SDL_RWread(rw, magic, 1, 4);
    SDL_RWclose(rw);
    return n == 4 && std::memcmp(magic, "OggS", 4) == 0;
}

bool WavLength(const std::string& path, float& seconds) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &bytes)) return false;
    // Bytes per frame over all channels: 16-bit mono has 2, so 88200 bytes at 44100 Hz last 88200
    // / 88200 = 1 s.
    int frameBytes = int(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    seconds =
        frameBytes > 0 && format.freq > 0 ? float(bytes) / float(frameBytes * format.freq) : 0;
    SDL_FreeWAV(buffer);
    return true;
}

bool OggLength(const std::string& path, float& seconds) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return false;
    seconds = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return true;
}

// Keeps a start time per voice and compares it with the clock when asked; nothing runs in between.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }

    bool Decode(AudioClip& clip) override {
        // FromPcm has already set the length; Timed only marks the clip as decoded.
        if (clip.fromPcm()) {
            clip.decoded = std::make_unique<Timed>();
            return true;
        }
        float seconds = 0;
        bool ok =
            IsOgg(clip.path()) ? OggLength(clip.path(), seconds) : WavLength(clip.path(), seconds);
        if (!ok) {
            Log::Warning("Audio: cannot decode \"" + clip.path() + "\"");
            return false;
        }
        clip.SetLength(seconds);
        clip.decoded = std::make_unique<Timed>();
        return true;
    }

    int Start(const AudioClip& clip, float /*volume*/, bool loop) override {
        // Handles count up and are not reused, so a stale one cannot name a later voice.
        int h = next_++;
        // Unscaled time, so slowing or stopping game time leaves a voice's length as it is.
        voices_[h] = {Time::unscaledTimeAsDouble(), double(clip.length()), loop};
        return h;
    }
    void SetVolume(int /*handle*/, float /*volume*/) override {}
    void Stop(int handle) override { voices_.erase(handle); }
    bool IsPlaying(int handle) override {
        auto it = voices_.find(handle);
        if (it == voices_.end()) return false;
        const V& v = it->second;
        // A 2 s voice started at 10 s is playing at 11.9 s and has ended at 12 s. A loop plays
        // until Stop, unless its clip has no length.
        return v.loop ? v.length > 0 : Time::unscaledTimeAsDouble() - v.start < v.length;
    }

private:
    struct V {
        double start, length;
        bool loop;
    };
    std::map<int, V> voices_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
