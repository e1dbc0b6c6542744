#pragma once
// Whether a video file plays: it is opened and its first picture decoded on a worker thread, and
// the verdict comes back on the main thread at the start of a later frame. The main thread never
// waits for it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class VideoCheckResult : uint8_t {
    Plays,
    // The file: not a video, cut before its first picture, no video stream, missing.
    Unplayable,
    // The decoding module cannot be loaded: no file plays in this process, whatever it holds.
    NoDecoder,
};

class VideoChecks : public System {
public:
    using Done = std::function<void(VideoCheckResult result, const std::string& why)>;

    VideoChecks();
    // Stops the checks under way; their verdicts never arrive.
    ~VideoChecks() override;
    void OnFrameStart() override;

    // Checks a local file. Without a running engine done reports NoDecoder at once.
    static void Check(const std::string& path, Done done);

private:
    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace engine
