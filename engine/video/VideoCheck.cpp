/*
 * Gives each check a decoder of its own and polls it from the main thread. Check opens the decoder
 * and parks it with its callback in pending_; OnFrameStart takes out the entries whose decoder has
 * left Opening and calls their callbacks once that walk is over.
 */
#include "engine/video/VideoCheck.h"

#include <utility>

#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoChecks::Pending {
    std::unique_ptr<VideoDecoder> decoder;
    Done done;
};

// Defined here, where Pending is complete: destroying the unique_ptrs in pending_ needs its full
// type.
VideoChecks::VideoChecks() = default;
VideoChecks::~VideoChecks() = default;

void VideoChecks::Check(const std::string& path, Done done) {
    Engine* e = Engine::TryGet();
    if (!e) {
        if (done) done(VideoCheckResult::NoDecoder, "no engine runs");
        return;
    }
    VideoDecoderOptions options;
    options.firstFrameOnly = true;
    options.queueFrames = 1;
    options.maxDimension = 64;  // the picture is only decoded, never shown
    auto pending = std::make_unique<Pending>();
    pending->decoder = std::make_unique<VideoDecoder>(path, options);
    pending->done = std::move(done);
    e->GetSystem<VideoChecks>().pending_.push_back(std::move(pending));
}

void VideoChecks::OnFrameStart() {
    struct Verdict {
        Done done;
        VideoCheckResult result;
        std::string why;
    };
    std::vector<Verdict> verdicts;
    // i stays put after a removal because the last entry takes the freed slot: with A, B, C and A
    // settled, C moves to slot 0 and is looked at next.
    for (size_t i = 0; i < pending_.size();) {
        const VideoDecoder& decoder = *pending_[i]->decoder;
        const VideoDecoder::State state = decoder.state();
        if (state == VideoDecoder::State::Opening) {
            ++i;
            continue;
        }
        Verdict v{std::move(pending_[i]->done), VideoCheckResult::Plays, {}};
        if (state == VideoDecoder::State::Failed) {
            v.result = decoder.moduleMissing() ? VideoCheckResult::NoDecoder
                                               : VideoCheckResult::Unplayable;
            // Read before the entry is removed below, which destroys the decoder.
            v.why = decoder.error();
        }
        verdicts.push_back(std::move(v));
        // Its worker has ended or is ending: it stops after the first picture.
        pending_[i] = std::move(pending_.back());
        pending_.pop_back();
    }
    // A verdict may start another check.
    for (Verdict& v : verdicts)
        if (v.done) v.done(v.result, v.why);
}

}  // namespace engine
