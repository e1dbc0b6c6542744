// VideoDecoder in the web build: the browser's own decoder plays the file in a <video> element
// that nobody sees, and each new picture is drawn into the frame queue (scaled to fit the
// largest dimension) from the browser's event loop, between frames. The element is the worker:
// it pauses while the queue is full and plays on once a frame is taken. The sound track is
// decoded by the browser's audio decoder at 44.1 kHz before the first picture is queued. A file
// the browser cannot read or decode fails as an unreadable file does on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/video/VideoDecoder.h"

namespace engine {

// The page's way back into the decoder (the pointers go to the page as function-table indices).
struct VideoDecoder::Sink {
    // A new picture of the playing element: true when it went into the queue.
    static int OnFrame(VideoDecoder* d, int width, int height, double time);
    // 1: the end of a file that does not loop; 2: a failure, with its text.
    static void OnEvent(VideoDecoder* d, int what, const char* text);
    // The whole sound track, interleaved 16-bit stereo (ownership stays with the page).
    static void OnAudio(VideoDecoder* d, const int16_t* pcm, int samples);
};

namespace {

// clang-format off
EM_JS(void, tb_video_open, (void* d, const char* path, int loop, int audio, double maxAudio,
                            int onFrame, int onEvent, int onAudio, int maxDimension), {
    var videos = Module.tbVideos || (Module.tbVideos = {});
    var name = UTF8ToString(path);
    var fail = function(text) {
        var st = videos[d];
        if (!st || st.closed) return;
        var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
        stringToUTF8(text, p, n);
        wasmTable.get(onEvent)(d, 2, p);
        _free(p);
    };
    var bytes;
    try { bytes = FS.readFile(name); } catch (e) { videos[d] = {closed: false}; fail("cannot read the file"); return; }
    var v = document.createElement("video");
    var canvas = document.createElement("canvas");
    var st = {v: v, canvas: canvas, ctx: canvas.getContext("2d", {willReadFrequently: true}),
              url: URL.createObjectURL(new Blob([bytes], {type: "video/mp4"})), closed: false,
              held: false, lastRaw: -1, base: 0, started: false};
    videos[d] = st;
    v.muted = true;
    v.playsInline = true;
    v.loop = !!loop;
    v.preload = "auto";
    v.onerror = function() {
        var e = v.error;
        fail("the browser cannot decode it" + (e && e.message ? " (" + e.message + ")" : ""));
    };
    v.onended = function() { if (!st.closed) wasmTable.get(onEvent)(d, 1, 0); };
    var frame = function(now, meta) {
        if (st.closed) return;
        var raw = meta && meta.mediaTime !== undefined ? meta.mediaTime : v.currentTime;
        // A looping element starts over at 0: the decoder's clock keeps growing.
        if (raw + 0.001 < st.lastRaw && isFinite(v.duration)) st.base += v.duration;
        st.lastRaw = raw;
        var w = v.videoWidth, h = v.videoHeight;
        var scale = Math.min(1, maxDimension / Math.max(w, h, 1));
        w = Math.max(1, Math.round(w * scale)); h = Math.max(1, Math.round(h * scale));
        st.w = w; st.h = h;
        if (!wasmTable.get(onFrame)(d, w, h, st.base + raw)) { st.held = true; v.pause(); }
        if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(frame);
    };
    var start = function() {
        if (st.closed || st.started) return;
        st.started = true;
        if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(frame);
        else v.ontimeupdate = function() { frame(0, null); };
        var p = v.play();
        if (p && p.catch) p.catch(function(e) { fail("the browser would not play it (" + e + ")"); });
    };
    v.src = st.url;
    if (!audio) { start(); return; }
    // The sound first, as the desktop's decoder does: decoded at 44.1 kHz by the browser.
    var offline = new OfflineAudioContext(2, 1, 44100);
    offline.decodeAudioData(bytes.slice().buffer).then(function(buf) {
        if (st.closed) return;
        var frames = Math.min(buf.length, Math.floor(maxAudio * 44100));
        var left = buf.getChannelData(0), right = buf.numberOfChannels > 1 ? buf.getChannelData(1) : left;
        var p = _malloc(frames * 4), out = HEAP16.subarray(p >> 1, (p >> 1) + frames * 2);
        for (var i = 0; i < frames; ++i) {
            out[2 * i] = Math.max(-32768, Math.min(32767, Math.round(left[i] * 32767)));
            out[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(right[i] * 32767)));
        }
        wasmTable.get(onAudio)(d, p, frames * 2);
        _free(p);
        start();
    }, function() { start(); });  // no sound track the browser can read: the pictures alone
});

EM_JS(void, tb_video_draw, (void* d, uint8_t* out, int width, int height), {
    var st = Module.tbVideos[d];
    if (st.canvas.width !== width || st.canvas.height !== height) {
        st.canvas.width = width;
        st.canvas.height = height;
    }
    st.ctx.drawImage(st.v, 0, 0, width, height);
    HEAPU8.set(st.ctx.getImageData(0, 0, width, height).data, out);
});

EM_JS(void, tb_video_resume, (void* d), {
    var st = Module.tbVideos && Module.tbVideos[d];
    if (!st || st.closed || !st.held) return;
    st.held = false;
    st.v.play().catch(function() {});
});

EM_JS(void, tb_video_close, (void* d), {
    var st = Module.tbVideos && Module.tbVideos[d];
    if (!st) return;
    st.closed = true;
    if (st.v) {
        st.v.pause();
        st.v.removeAttribute("src");
        st.v.load();
        URL.revokeObjectURL(st.url);
    }
    delete Module.tbVideos[d];
});
// clang-format on

// A function as the page calls it: its index in the function table.
template <class F>
int TableIndex(F* fn) {
    return static_cast<int>(reinterpret_cast<intptr_t>(fn));
}

}  // namespace

int VideoDecoder::Sink::OnFrame(VideoDecoder* d, int width, int height, double time) {
    if (d->queue_.size() >= std::max<size_t>(d->options_.queueFrames, 1)) return 0;
    VideoFrame frame;
    frame.time = time;
    frame.width = width;
    frame.height = height;
    if (!d->spare_.empty()) {
        frame.rgba = std::move(d->spare_.back());
        d->spare_.pop_back();
    }
    frame.rgba.resize(size_t(width) * size_t(height) * 4);
    tb_video_draw(d, frame.rgba.data(), width, height);
    d->width_ = width;
    d->height_ = height;
    d->queue_.push_back(std::move(frame));
    if (d->state_ == State::Opening) d->state_ = State::Ready;
    return 1;
}

void VideoDecoder::Sink::OnEvent(VideoDecoder* d, int what, const char* text) {
    if (what == 1) {
        d->endOfFile_ = true;
    } else if (d->state_ != State::Failed) {
        d->Fail(text ? text : "the browser cannot play it");
    }
}

void VideoDecoder::Sink::OnAudio(VideoDecoder* d, const int16_t* pcm, int samples) {
    d->audio_.assign(pcm, pcm + std::max(samples, 0));
}

VideoDecoder::VideoDecoder(std::string path, VideoDecoderOptions options)
    : path_(std::move(path)), options_(options) {
    tb_video_open(this, path_.c_str(), options_.loop ? 1 : 0, options_.decodeAudio ? 1 : 0,
                  options_.maxAudioSeconds, TableIndex(&Sink::OnFrame), TableIndex(&Sink::OnEvent),
                  TableIndex(&Sink::OnAudio), options_.maxDimension);
}

VideoDecoder::~VideoDecoder() {
    stop_ = true;
    tb_video_close(this);
}

std::string VideoDecoder::error() const {
    return error_;
}

double VideoDecoder::FrontTime() const {
    return queue_.empty() ? -1.0 : queue_.front().time;
}

bool VideoDecoder::Pop(VideoFrame& out) {
    if (queue_.empty()) return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    tb_video_resume(this);
    return true;
}

void VideoDecoder::Recycle(std::vector<uint8_t> pixels) {
    if (spare_.size() < options_.queueFrames + 1) spare_.push_back(std::move(pixels));
}

size_t VideoDecoder::Queued() const {
    return queue_.size();
}

bool VideoDecoder::Finished() const {
    return endOfFile_ && queue_.empty();
}

std::vector<int16_t> VideoDecoder::TakeAudio() {
    return std::exchange(audio_, {});
}

void VideoDecoder::Fail(std::string message) {
    error_ = std::move(message);
    state_ = State::Failed;
}

}  // namespace engine
