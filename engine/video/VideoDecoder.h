#pragma once
// Decodes one video file on its own worker thread into a small bounded queue of RGBA frames; the
// main thread takes frames from it and never waits. The first audio stream (track 0) can be
// decoded whole before the pictures, as interleaved 16-bit stereo at 44.1 kHz. Destroying the
// decoder stops and joins the worker promptly, also mid-frame or while the file is being opened.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct VideoFrame {
    double time = 0;  // seconds on the video's clock; keeps growing across loops
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct VideoDecoderOptions {
    bool loop = false;
    bool decodeAudio = false;
    size_t queueFrames = 4;
    int maxDimension = 1280;       // larger pictures are scaled down to fit
    double maxAudioSeconds = 120;  // a longer sound track is cut here
    // Stops once the first frame is queued: a check that the file plays.
    bool firstFrameOnly = false;
};

class VideoDecoder {
public:
    enum class State : uint8_t { Opening, Ready, Failed };

    // Starts the worker at once; path is a local file.
    VideoDecoder(std::string path, VideoDecoderOptions options);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Ready once the first frame is in the queue (and the audio, when asked for, is decoded).
    State state() const { return state_.load(); }
    // Why the file could not be played (set once state() is Failed).
    std::string error() const;
    // Failed because the decoding module could not be loaded: no file would play.
    bool moduleMissing() const { return moduleMissing_.load(); }

    // The oldest queued frame's time, or a negative value when none is queued.
    double FrontTime() const;
    // Takes the oldest queued frame; false when the queue is empty.
    bool Pop(VideoFrame& out);
    // Moves the pixels of a presented frame back for reuse by the worker.
    void Recycle(std::vector<uint8_t> pixels);
    size_t Queued() const;
    // The worker reached the end of a file that does not loop and the queue is drained.
    bool Finished() const;

    // Valid once Ready; the audio is taken once (moved out).
    std::vector<int16_t> TakeAudio();
    static constexpr int kAudioRate = 44100;
    static constexpr int kAudioChannels = 2;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Sink;  // what the decoding module calls back
    void Run();
    bool Push(VideoFrame frame);
    void Fail(std::string message);

    const std::string path_;
    const VideoDecoderOptions options_;
    std::atomic<State> state_{State::Opening};
    std::atomic<bool> stop_{false};
    std::atomic<bool> endOfFile_{false};
    std::atomic<bool> moduleMissing_{false};
    int width_ = 0, height_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable space_;
    std::deque<VideoFrame> queue_;
    std::vector<std::vector<uint8_t>> spare_;
    std::vector<int16_t> audio_;
    std::string error_;
    std::thread worker_;
};

}  // namespace engine
