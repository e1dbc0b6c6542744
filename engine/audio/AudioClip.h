#pragma once
// A sound loaded from a WAV or OGG file of the shipped data folder. Clips are cached by path and
// shared; the backend decodes them on first use.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    // path: relative to Audio::dataFolder() (no "..", no absolute path), or an absolute path
    // for tools and tests. Null (logged) when the file is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Forgets every cached clip (clips still held elsewhere stay usable).
    static void ClearCache();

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

    AudioClip(std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {}

private:
    std::string name_;
    std::string path_;
    float length_ = 0;
};

}  // namespace engine
