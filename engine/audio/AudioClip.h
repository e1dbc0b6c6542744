#pragma once
// A sound loaded from a WAV or OGG file of the shipped data folder. Clips are cached by path and
// shared; the backend decodes them on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // path: relative to Audio::dataFolder() (no "..", no absolute path), or an absolute path
    // for tools and tests. Null (logged) when the file is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Forgets every cached clip (clips still held elsewhere stay usable).
    static void ClearCache();
    // A clip made in memory (a video's sound track): interleaved signed 16-bit samples. Not
    // cached; null when the samples, rate or channel count make no sound.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<int16_t> samples,
                                              int rate, int channels);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Seconds; known once the clip has been decoded (Load decodes it when an engine runs).
    float length() const { return length_; }

    // Backend side: what the running backend made of the file.
    struct Decoded {
        virtual ~Decoded() = default;
    };
    std::unique_ptr<Decoded> decoded;
    uint64_t decodedBy = 0;  // serial of the backend that decoded it; 0: none
    void SetLength(float seconds) { length_ = seconds; }
    // Set for clips made from samples; the backends decode these instead of a file.
    const std::vector<int16_t>& pcm() const { return pcm_; }
    int pcmRate() const { return pcmRate_; }
    int pcmChannels() const { return pcmChannels_; }
    bool fromPcm() const { return pcmRate_ > 0; }

    AudioClip(std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {}

private:
    std::string name_;
    std::string path_;
    float length_ = 0;
    std::vector<int16_t> pcm_;
    int pcmRate_ = 0;
    int pcmChannels_ = 0;
};

}  // namespace engine
