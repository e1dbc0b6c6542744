#pragma once
// The seam between VideoDecoder and the module that holds the FFmpeg code. The module is loaded
// the first time a video opens, so programs start without FFmpeg's libraries in their symbol
// scope. Host and module are built together by the same compiler: C++ types cross it, but no
// static engine library is linked into the module (its globals would be a second copy), so it
// reports failures as text and the host logs them.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/VideoDecoder.h"

namespace engine::video {

// Called on the decoder's worker thread while the module decodes.
class DecodeSink {
public:
    // The size of the pictures, known before the first Push.
    virtual void SetSize(int width, int height) = 0;
    // The whole sound track, before the first Push.
    virtual void SetAudio(std::vector<int16_t> pcm) = 0;
    // Pixels of a presented frame to fill again; empty when none is spare.
    virtual std::vector<uint8_t> TakeSpare() = 0;
    // Waits for room in the queue; false once the decoder is stopping.
    virtual bool Push(VideoFrame frame) = 0;
    virtual void Fail(std::string message) = 0;

protected:
    ~DecodeSink() = default;
};

// Raised whenever Backend or DecodeSink change shape.
constexpr int kBackendVersion = 1;

struct Backend {
    int version = 0;  // first, so that a mismatched module is recognised before anything else
    // Decodes the file into the sink until a failure, stop, or the end of a file that does not
    // loop; true for that end.
    bool (*decode)(const std::string& path, const VideoDecoderOptions& options,
                   const std::atomic<bool>& stop, DecodeSink& sink) = nullptr;
};

}  // namespace engine::video

// The module's one exported symbol: extern "C" const engine::video::Backend* tb_video_backend();
#define TB_VIDEO_BACKEND_ENTRY "tb_video_backend"
