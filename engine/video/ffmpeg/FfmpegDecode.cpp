// The FFmpeg code of the video decoder, built as a module of its own and loaded on the decoder's
// worker thread the first time a video opens (see VideoBackend.h).
#include "engine/video/VideoBackend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace engine::video {
namespace {

// Containers only: playlist and concatenation demuxers would open further files or URLs named
// inside a downloaded file.
constexpr const char* kFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,mpegts,mpeg,mpegvideo,ogg,asf,h264,hevc,m4v,"
    "ivf,yuv4mpegpipe,gif,nut,mxf,rm,wtv,obu";
// Applies to each side of the source picture, before scaling. At the limit a single 8-bit 4:2:0
// frame already takes about 100 MB (8192 x 8192 x 1.5 bytes).
constexpr int kMaxSourceDimension = 8192;
constexpr int kAudioRate = VideoDecoder::kAudioRate;
constexpr int kAudioChannels = VideoDecoder::kAudioChannels;

// These deleters let unique_ptr own FFmpeg objects, so every early return below releases them.
// Most of the free functions take the address of the pointer to null it; here that only clears the
// deleter's own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg polls this during blocking reads, and a non-zero result aborts the call. That is how
// setting the stop flag ends an open or a read that is under way, so the flag has to outlive the
// format context.
int Interrupt(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

// Returns an opened decoder for the stream, or null with the reason in error. The caller decides
// how grave that is: Decode gives up without a video codec but goes on silently without an audio
// one.
CodecPtr OpenCodec(AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = "no decoder for its codec";
        return nullptr;
    }
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        error = "bad codec parameters";
        return nullptr;
    }
    ctx->thread_count = 1;  // one worker per video is enough for promo sizes
    if (int rc = avcodec_open2(ctx.get(), codec, nullptr); rc < 0) {
        error = "cannot open the decoder: " + AvError(rc);
        return nullptr;
    }
    return ctx;
}

FormatPtr OpenFormat(const std::string& path, const std::atomic<bool>* stop, std::string& error) {
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        return nullptr;
    }
    // Set before avformat_open_input, so that opening and probing the file can be interrupted as
    // well.
    raw->interrupt_callback.callback = &Interrupt;
    // FFmpeg only reads the flag through Interrupt.
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    // The context owns both whitelists and releases them with FFmpeg's allocator, so they must be
    // av_strdup copies and not the literals themselves.
    raw->format_whitelist = av_strdup(kFormats);
    raw->protocol_whitelist = av_strdup("file");
    // On failure avformat_open_input frees the context itself.
    if (int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
        error = "not a video file (" + AvError(rc) + ")";
        return nullptr;
    }
    // Ownership is taken only now: a FormatPtr made before the open would free the context a
    // second time when the open fails.
    FormatPtr ctx(raw);
    if (int rc = avformat_find_stream_info(ctx.get(), nullptr); rc < 0) {
        error = "unreadable streams (" + AvError(rc) + ")";
        return nullptr;
    }
    return ctx;
}

// Runs a whole video on the calling thread: opens it, reports the output size, decodes the sound
// in a first pass if asked, then rewinds and pushes scaled RGBA pictures into the sink until the
// file ends, looping if told to. Returns true when it ran to its end. False means it failed, with
// the reason already given to sink.Fail, or that stop was set or the sink refused a picture, in
// which case no error is reported.
bool Decode(const std::string& path, const VideoDecoderOptions& options,
            const std::atomic<bool>& stop, DecodeSink& sink) {
    auto fail = [&sink](std::string message) {
        sink.Fail(std::move(message));
        return false;
    };
    std::string error;
    FormatPtr format = OpenFormat(path, &stop, error);
    if (!format) return fail(error);
    const int videoIndex =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) return fail("no video stream");
    AVStream* videoStream = format->streams[videoIndex];
    CodecPtr video = OpenCodec(videoStream, error);
    if (!video) return fail(error);
    const int srcW = video->width, srcH = video->height;
    if (srcW <= 0 || srcH <= 0 || srcW > kMaxSourceDimension || srcH > kMaxSourceDimension)
        return fail("picture size " + std::to_string(srcW) + "x" + std::to_string(srcH) +
                    " out of range");
    // Scales down only, keeping the aspect ratio: with maxDimension 1280, 1920x1080 has a fit of
    // 0.667 and becomes 1280x720, while 640x360 stays as it is. The floor of 1 below keeps a very
    // thin picture from rounding to nothing.
    const double fit = std::min(
        1.0, static_cast<double>(options.maxDimension) / static_cast<double>(std::max(srcW, srcH)));
    const int width = std::max(1, static_cast<int>(std::lround(srcW * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(srcH * fit)));
    sink.SetSize(width, height);

    AVRational rate = videoStream->avg_frame_rate;
    // Seconds per picture, used where a time stamp is missing and as the gap between two loops. A
    // rate of 25/1 gives 0.04; a missing rate, or a step outside 1 ms to 1 s, falls back to 1/30.
    double frameStep = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;
    if (!(frameStep > 0.001 && frameStep < 1.0)) frameStep = 1.0 / 30;
    const double timeBase = av_q2d(videoStream->time_base);

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) return fail("out of memory");

    // Track 0: the first audio stream, decoded whole in a pass of its own.
    if (options.decodeAudio) {
        int audioIndex = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                audioIndex = static_cast<int>(i);
                break;
            }
        if (audioIndex >= 0) {
            std::string audioError;
            CodecPtr audio = OpenCodec(format->streams[audioIndex], audioError);
            SwrContext* swrRaw = nullptr;
            // Samples come out as interleaved 16-bit stereo whatever the source has, so
            // kAudioChannels must be 2 for the size arithmetic below to hold.
            AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
            if (audio)
                swr_alloc_set_opts2(&swrRaw, &out, AV_SAMPLE_FMT_S16, kAudioRate, &audio->ch_layout,
                                    audio->sample_fmt, audio->sample_rate, 0, nullptr);
            std::unique_ptr<SwrContext, SwrFree> swr(swrRaw);
            std::vector<int16_t> pcm;
            // Counted in single samples, not stereo pairs, which is why the channel count is
            // multiplied in.
            const size_t cap =
                static_cast<size_t>(options.maxAudioSeconds * kAudioRate) * kAudioChannels;
            // Takes every frame the audio decoder has ready and appends it to pcm. Once the cap is
            // reached, frames are still received and dropped, so the decoder keeps accepting
            // packets.
            auto drain = [&] {
                while (avcodec_receive_frame(audio.get(), frame.get()) == 0) {
                    // An upper bound that includes samples the resampler still holds. The buffer
                    // grows by that much and is then cut back to what swr_convert really wrote; a
                    // negative error code counts as nothing.
                    const int room = swr_get_out_samples(swr.get(), frame->nb_samples);
                    if (room > 0 && pcm.size() < cap) {
                        const size_t at = pcm.size();
                        pcm.resize(at + static_cast<size_t>(room) * kAudioChannels);
                        auto* dst = reinterpret_cast<uint8_t*>(pcm.data() + at);
                        const int got = swr_convert(
                            swr.get(), &dst, room,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                        pcm.resize(at + static_cast<size_t>(std::max(got, 0)) * kAudioChannels);
                    }
                    av_frame_unref(frame.get());
                }
            };
            if (audio && swr && swr_init(swr.get()) >= 0) {
                while (!stop && av_read_frame(format.get(), packet.get()) >= 0) {
                    if (packet->stream_index == audioIndex &&
                        avcodec_send_packet(audio.get(), packet.get()) >= 0)
                        drain();
                    av_packet_unref(packet.get());
                }
                // A null packet marks the end of the stream and makes the decoder release the
                // frames it was holding back.
                avcodec_send_packet(audio.get(), nullptr);
                drain();
                // The cap is tested before a frame is appended, so the last one can overshoot it.
                if (pcm.size() > cap) pcm.resize(cap);
                sink.SetAudio(std::move(pcm));
            }
            if (stop) return false;
            // The audio pass has read the file to its end; without this rewind the video loop
            // would find no packets.
            av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
        }
    }

    std::unique_ptr<SwsContext, SwsFree> sws;
    uint8_t* scratch[4] = {nullptr, nullptr, nullptr, nullptr};
    int scratchStride[4] = {0, 0, 0, 0};
    // Declared after scratch, so it frees the picture on every way out of Decode, also when none
    // was ever allocated, since av_freep accepts null.
    struct ScratchFree {
        uint8_t** planes;
        ~ScratchFree() { av_freep(&planes[0]); }
    } scratchFree{scratch};
    double loopOffset = 0, lastTime = 0;
    double startTime = -1;
    bool anyThisPass = false;
    int64_t index = 0;
    // Pushes every picture the decoder has ready. True means go on with the next packet; false
    // ends Decode, because of a failure, a stop or a sink that takes no more.
    auto emit = [&]() -> bool {
        while (!stop) {
            int rc = avcodec_receive_frame(video.get(), frame.get());
            // Usually the decoder just wants more input or is fully drained. Real decoding errors
            // take the same way, so damaged pictures are left out and playback goes on.
            if (rc != 0) return true;
            if (frame->width != srcW || frame->height != srcH) {
                // A mid-stream size change is not worth a new texture size: drop the frame.
                av_frame_unref(frame.get());
                continue;
            }
            // sws_getCachedContext either keeps the old context or frees it and makes a new one,
            // for example when the pixel format changes. The unique_ptr must therefore let go
            // first and take back whatever is returned.
            sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), width, height,
                                           AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                           nullptr));
            if (!sws) {
                av_frame_unref(frame.get());
                return fail("unsupported picture format");
            }
            VideoFrame out;
            out.rgba = sink.TakeSpare();
            out.width = width;
            out.height = height;
            // swscale's SIMD code writes whole vectors past the end of a row: it gets an aligned,
            // padded picture of its own, copied out row by row.
            if (!scratch[0]) {
                // The spare row gives writes past the end of the last row somewhere to land.
                if (av_image_alloc(scratch, scratchStride, width, height + 1, AV_PIX_FMT_RGBA, 64) <
                    0) {
                    av_frame_unref(frame.get());
                    return fail("out of memory");
                }
            }
            sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, scratch,
                      scratchStride);
            const size_t row = static_cast<size_t>(width) * 4;
            out.rgba.resize(row * static_cast<size_t>(height));
            // The stride can exceed the row: 100 pixels are 400 bytes but lie 448 apart at an
            // alignment of 64. The copy packs the rows without gaps.
            for (int y = 0; y < height; ++y)
                std::memcpy(out.rgba.data() + row * static_cast<size_t>(y),
                            scratch[0] + static_cast<ptrdiff_t>(scratchStride[0]) * y, row);
            const int64_t pts = frame->best_effort_timestamp;
            double t = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * timeBase
                                             : static_cast<double>(index) * frameStep;
            if (startTime < 0) startTime = t;
            // Times count from the first picture of the pass, so a file whose stamps begin at 1.4
            // s still starts at 0, or at loopOffset in later passes.
            t = std::max(t - startTime, 0.0) + loopOffset;
            if (anyThisPass && t < lastTime) t = lastTime;  // damaged time stamps never run back
            lastTime = t;
            out.time = t;
            ++index;
            anyThisPass = true;
            av_frame_unref(frame.get());
            if (!sink.Push(std::move(out))) return false;
        }
        return false;
    };

    while (!stop) {
        int rc = av_read_frame(format.get(), packet.get());
        if (rc >= 0) {
            bool ok = true;
            if (packet->stream_index == videoIndex &&
                avcodec_send_packet(video.get(), packet.get()) >= 0)
                ok = emit();
            av_packet_unref(packet.get());
            if (!ok) return false;
            continue;
        }
        // End of file, or a read error that ends the file where it is damaged.
        avcodec_send_packet(video.get(), nullptr);
        if (!emit()) return false;
        // A pass without a single picture ends the loop; otherwise such a file would be reread
        // forever.
        if (!options.loop || !anyThisPass) break;
        // The next pass continues the same time line one step after the last picture: at 25
        // pictures a second, a last picture at 9.96 puts the next first one at 10.00.
        loopOffset = lastTime + frameStep;
        startTime = -1;
        anyThisPass = false;
        if (av_seek_frame(format.get(), videoIndex, 0, AVSEEK_FLAG_BACKWARD) < 0) break;
        // After the null packet the decoder refuses further input until it is flushed; this also
        // clears reference pictures from the end of the file.
        avcodec_flush_buffers(video.get());
    }
    return !stop;
}

}  // namespace

}  // namespace engine::video

// C linkage and default visibility keep the symbol's plain name visible, so it can be looked up
// once the module is loaded. The static is initialised once, on the first call, and the returned
// pointer is valid only while the module stays loaded.
extern "C" __attribute__((visibility("default"))) const engine::video::Backend* tb_video_backend() {
    // Our own line says why a file does not play; FFmpeg's would only repeat it on stderr.
    static const engine::video::Backend backend = [] {
        av_log_set_level(AV_LOG_QUIET);
        return engine::video::Backend{engine::video::kBackendVersion, &engine::video::Decode};
    }();
    return &backend;
}
