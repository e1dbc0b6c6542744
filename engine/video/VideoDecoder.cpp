/*
 * Runs the decoding module on a worker thread and passes its frames to the reader through a queue
 * guarded by mutex_. The constructor starts Run, which loads the backend and lets it call back
 * through Sink; Push blocks while the queue is full, and Pop makes room and wakes it. state_
 * leaves Opening when the first frame is queued or when decoding fails.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <utility>

#include "engine/platform/ModuleGate.h"
#include "engine/video/VideoBackend.h"
#include "engine/video/VideoModule.h"

namespace engine {

// The module's way back into the decoder, on the worker thread.
struct VideoDecoder::Sink final : video::DecodeSink {
    explicit Sink(VideoDecoder& d) : decoder(d) {}
    void SetSize(int width, int height) override {
        // Plain ints written without the lock: the later store of Ready in state_ publishes them,
        // so read them only after seeing Ready.
        decoder.width_ = width;
        decoder.height_ = height;
    }
    void SetAudio(std::vector<int16_t> pcm) override {
        std::lock_guard lock(decoder.mutex_);
        decoder.audio_ = std::move(pcm);
    }
    std::vector<uint8_t> TakeSpare() override {
        std::lock_guard lock(decoder.mutex_);
        if (decoder.spare_.empty()) return {};
        std::vector<uint8_t> pixels = std::move(decoder.spare_.back());
        decoder.spare_.pop_back();
        return pixels;
    }
    bool Push(VideoFrame frame) override {
        if (!decoder.Push(std::move(frame))) return false;
        // Set after the frame is queued, so Ready never precedes the first picture; a state of
        // Failed is left alone.
        if (decoder.state_ == State::Opening) decoder.state_ = State::Ready;
        // False here stops the module although the frame was queued.
        return !decoder.options_.firstFrameOnly;
    }
    void Fail(std::string message) override { decoder.Fail(std::move(message)); }

    VideoDecoder& decoder;
};

VideoDecoder::VideoDecoder(std::string path, VideoDecoderOptions options)
    : path_(std::move(path)), options_(options) {
    worker_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    stop_ = true;
    space_.notify_all();
    worker_.join();
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

double VideoDecoder::FrontTime() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() ? -1.0 : queue_.front().time;
}

bool VideoDecoder::Pop(VideoFrame& out) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        out = std::move(queue_.front());
        queue_.pop_front();
    }
    space_.notify_one();
    return true;
}

void VideoDecoder::Recycle(std::vector<uint8_t> pixels) {
    std::lock_guard lock(mutex_);
    // With queueFrames at 4, up to 5 buffers are kept; further ones are freed on return.
    if (spare_.size() < options_.queueFrames + 1) spare_.push_back(std::move(pixels));
}

size_t VideoDecoder::Queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool VideoDecoder::Finished() const {
    std::lock_guard lock(mutex_);
    return endOfFile_ && queue_.empty();
}

std::vector<int16_t> VideoDecoder::TakeAudio() {
    std::lock_guard lock(mutex_);
    return std::exchange(audio_, {});
}

void VideoDecoder::Fail(std::string message) {
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(message);
    }
    // Stored after the text, so whoever sees Failed can read error_.
    state_ = State::Failed;
}

bool VideoDecoder::Push(VideoFrame frame) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] {
        // At least 1, since a queueFrames of 0 would never leave room.
        return stop_ || queue_.size() < std::max<size_t>(options_.queueFrames, 1);
    });
    if (stop_) return false;
    queue_.push_back(std::move(frame));
    return true;
}

void VideoDecoder::Run() {
    // Loading the module takes a while the first time: never on the main thread, and not while
    // the launch holds loads back (its frames would wait behind the loader's lock).
    if (!ModuleGate::WaitOpen(&stop_)) return;
    std::string error;
    const video::Backend* backend = video::LoadBackend(error);
    if (!backend) {
        // Set before Fail, as VideoChecks reads it once it sees Failed.
        moduleMissing_ = true;
        return Fail(error);
    }
    if (stop_) return;
    Sink sink(*this);
    if (backend->decode(path_, options_, stop_, sink)) endOfFile_ = true;
    // The module can return without a picture or a reported failure; state_ would then stay
    // Opening and a poller would wait on.
    if (state_ == State::Opening && !stop_) Fail("no picture could be decoded");
}

}  // namespace engine
