/*
 * Runs video playback as a small state machine stepped once per frame. Prepare resolves the path
 * and creates the decoder, Update polls it until it is ready, shows the first picture and, if Play
 * was asked for meanwhile, starts the clock and the sound. From then on Update advances clock_ and
 * Present moves due pictures from the decoder into the texture. Failed and Stop both drop the
 * decoder and clear the state flags, after which Prepare can begin again.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/time/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

VideoPlayer::VideoPlayer() {
    SetTicks(kTickUpdate);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* target) {
    if (track == 0) audioSource_.reset(target);
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    return track == 0 ? audioSource_.get() : nullptr;
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
    if (track == 0) trackEnabled_ = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(int track) const {
    return track == 0 && trackEnabled_;
}

std::string VideoPlayer::ResolvePath(std::string& error) const {
    if (source == VideoSource::VideoClip) {
        std::string path = Resources::Path(clip);
        if (path.empty()) error = "no video resource \"" + clip + "\"";
        return path;
    }
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    // Only files on the device: streams would bypass the HTTP client and its limits.
    if (path.find("://") != std::string::npos || path.find('\0') != std::string::npos) {
        error = "only local video files are played";
        return {};
    }
    if (path.empty() || !Files::Exists(path) || Files::IsFolder(path)) {
        error = "no file";
        return {};
    }
    return path;
}

void VideoPlayer::Prepare() {
    // The path and decoder options are read only past this check, so a new url or clip needs a
    // Stop first.
    if (preparing_ || prepared_) return;
    std::string error;
    std::string path = ResolvePath(error);
    if (path.empty()) return Failed(error);
    VideoDecoderOptions options;
    options.loop = isLooping;
    options.decodeAudio = audioOutputMode == VideoAudioOutputMode::AudioSource && trackEnabled_;
    decoder_ = std::make_unique<VideoDecoder>(path, options);
    preparing_ = true;
    clock_ = 0;
    lastShown_ = -1;
}

void VideoPlayer::Play() {
    if (prepared_) {
        if (!playing_) {
            playing_ = true;
            StartAudio();
        }
        return;
    }
    // Set before Prepare, because a failure inside it clears the flag again; while a preparation
    // is already running, Prepare returns at once and the flag alone queues the start.
    playWhenPrepared_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    // Cancels a queued start too: a preparation under way still completes, but does not begin to
    // play.
    playWhenPrepared_ = false;
    if (!playing_) return;
    playing_ = false;
    StopAudio();
}

void VideoPlayer::Stop() {
    // Must come before audioClip_ is released, since StopAudio compares against it. The texture is
    // kept for whoever displays it.
    StopAudio();
    decoder_.reset();
    audioClip_.reset();
    preparing_ = prepared_ = playing_ = playWhenPrepared_ = false;
    clock_ = 0;
    lastShown_ = -1;
}

void VideoPlayer::Failed(const std::string& why) {
    const std::string what = source == VideoSource::VideoClip ? clip : url;
    Log::Warning("Video: cannot play \"" + what + "\": " + why);
    decoder_.reset();
    preparing_ = prepared_ = playing_ = playWhenPrepared_ = false;
    errorReceived.Invoke(why);
}

void VideoPlayer::StartAudio() {
    AudioSource* target = audioSource_.get();
    if (!target || !audioClip_ || audioOutputMode != VideoAudioOutputMode::AudioSource ||
        !trackEnabled_)
        return;
    target->clip = audioClip_;
    target->loop = isLooping;
    target->Play();
}

void VideoPlayer::StopAudio() {
    AudioSource* target = audioSource_.get();
    // A source that has since been given another clip is left alone.
    if (target && audioClip_ && target->clip == audioClip_) target->Stop();
}

void VideoPlayer::Present(bool first) {
    VideoFrame frame;
    if (!decoder_->Pop(frame)) return;
    // Later frames that are already due make this one late: drop it, keep the newest due one.
    if (!first && skipOnDrop) {
        VideoFrame newer;
        // With the clock at 1.00 and pictures at 0.90, 0.94, 0.98 and 1.02, the one at 0.98 is
        // shown, two are dropped and 1.02 stays queued. A negative front time means none is
        // waiting.
        while (decoder_->FrontTime() >= 0 && decoder_->FrontTime() <= clock_ &&
               decoder_->Pop(newer)) {
            decoder_->Recycle(std::move(frame.rgba));
            frame = std::move(newer);
            ++dropped_;
        }
    }
    if (!texture_) {
        texture_ = Texture::FromPixels(frame.width, frame.height, std::move(frame.rgba));
    } else {
        decoder_->Recycle(
            texture_->ExchangePixels(frame.width, frame.height, std::move(frame.rgba)));
    }
    lastShown_ = frame.time;
    if (presented_ < INT64_MAX) ++presented_;
}

void VideoPlayer::Update() {
    if (!decoder_) return;
    if (preparing_) {
        switch (decoder_->state()) {
            case VideoDecoder::State::Opening:
                return;
            case VideoDecoder::State::Failed:
                return Failed(decoder_->error());
            case VideoDecoder::State::Ready:
                break;
        }
        std::vector<int16_t> pcm = decoder_->TakeAudio();
        if (!pcm.empty())
            audioClip_ = AudioClip::FromPcm(gameObject()->name() + " sound", std::move(pcm),
                                            VideoDecoder::kAudioRate, VideoDecoder::kAudioChannels);
        Present(true);
        // The clock starts at the first picture's own time, or at 0 if none was popped and
        // lastShown_ is still -1.
        clock_ = std::max(lastShown_, 0.0);
        preparing_ = false;
        prepared_ = true;
        prepareCompleted.Invoke();
        // A handler may have stopped or destroyed the player.
        if (prepared_ && playWhenPrepared_ && !playing_) {
            playWhenPrepared_ = false;
            playing_ = true;
            StartAudio();
        }
        return;
    }
    if (!playing_) return;
    if (decoder_->state() == VideoDecoder::State::Failed) return Failed(decoder_->error());
    // Waiting for a late picture holds the clock; it never runs back.
    const double before = clock_;
    clock_ += Time::unscaledDeltaTime();
    const double due = decoder_->FrontTime();
    if (due >= 0 && due <= clock_) {
        // Without skipping, a step from 1.00 to 1.10 with pictures at 1.04 and 1.08 shows 1.04 and
        // sets the clock back to 1.04, leaving 1.08 for a later frame.
        Present(false);
        // Without skipping, a late picture is shown and the clock waits for it.
        if (!skipOnDrop && decoder_->FrontTime() >= 0 && decoder_->FrontTime() <= clock_)
            clock_ = std::max(lastShown_, before);
    } else if (due < 0) {
        // Asked only when no picture is waiting, so the last one is shown before the end is
        // reported.
        if (decoder_->Finished()) {
            playing_ = false;
            StopAudio();
            loopPointReached.Invoke();
        } else if (!skipOnDrop) {
            // Lets the clock run at most 0.1 s past the last picture: shown at 2.0, a step to 2.13
            // is cut to 2.1.
            clock_ = std::max(std::min(clock_, lastShown_ + 0.1), before);
        }
    }
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    // Keeps the decoder and position; nothing here resumes on enabling, so Play must be called
    // again.
    Pause();
}

void VideoPlayer::OnDestroy() {
    Stop();
}

}  // namespace engine
