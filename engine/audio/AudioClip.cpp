/*
 * Turns a path or a buffer of samples into a shared clip and has the running engine's audio decode
 * it at once. Load resolves the path, answers from a process-wide cache when it can, and stores a
 * new clip only if decoding did not fail. FromPcm bypasses that cache.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// A relative clip path must stay inside the data folder.
bool SafeRelative(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        Log::Warning("Audio: bad clip path");
        return nullptr;
    }
    std::filesystem::path given(path);
    std::filesystem::path full;
    if (given.is_absolute()) {
        full = given;
    } else if (SafeRelative(given)) {
        full = std::filesystem::path(Audio::dataFolder()) / given;
    } else {
        Log::Warning("Audio: clip path \"" + path + "\" leaves the data folder");
        return nullptr;
    }
    // Normalising makes different spellings share one entry: with the data folder "assets",
    // "sfx/./hit.wav" and "sfx/hit.wav" both give "assets/sfx/hit.wav".
    std::string key = full.lexically_normal().string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        Log::Warning("Audio: no clip at \"" + key + "\"");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(given.stem().string(), key);
    // A failed decode returns before the cache is touched, so a later Load tries the file again.
    // With no engine the clip is cached undecoded, its length still 0.
    if (Audio* audio = Audio::Find())
        if (!audio->EnsureDecoded(*clip)) return nullptr;
    cache.emplace(key, clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<int16_t> samples,
                                              int rate, int channels) {
    if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    auto clip = std::make_shared<AudioClip>(name, "pcm:" + name);
    // Frames over rate: 48000 stereo samples at 48000 Hz are 24000 frames, so 0.5 s. Set here
    // because the backends' PCM paths leave the length alone.
    clip->length_ = static_cast<float>(
        static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate);
    clip->pcm_ = std::move(samples);
    clip->pcmRate_ = rate;
    clip->pcmChannels_ = channels;
    if (Audio* audio = Audio::Find())
        if (!audio->EnsureDecoded(*clip)) return nullptr;
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace engine
