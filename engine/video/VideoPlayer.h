#pragma once
// Plays a video file or a video resource shipped with the game into a texture, on its object.
// Decoding runs on a worker thread (VideoDecoder); each frame the player takes the frame due on
// its own clock (real time, so a paused game does not freeze a promo), drops the frames it is
// already late for, and hands the pixels to its texture, which the renderer uploads. The first
// audio track can play through an audio source.
//
//   Prepare(): opens the file and decodes the first frame; isPrepared() and prepareCompleted
//   follow. A file that is no video, is cut short before its first picture or has no video
//   stream fails: errorReceived, a log line, nothing else changes.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

class AudioSource;
class AudioClip;
class VideoDecoder;

enum class VideoSource : uint8_t { VideoClip, Url };
enum class VideoAudioOutputMode : uint8_t { None, AudioSource };

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    VideoSource source = VideoSource::Url;
    // Resource path of the shipped clip (extension optional), for VideoSource::VideoClip.
    std::string clip;
    // A local file path, or a file:// URL, for VideoSource::Url.
    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    // Prepare holds off prepareCompleted until the first picture is ready.
    bool waitForFirstFrame = true;
    // When the decoder falls behind: true lets the clock run on (pictures are skipped), false
    // holds the clock at the last picture so that none is skipped.
    bool skipOnDrop = true;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::None;

    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;
    void EnableAudioTrack(int track, bool enabled);
    bool IsAudioTrackEnabled(int track) const;

    void Prepare();
    // Prepares first when needed; plays from where it paused.
    void Play();
    void Pause();
    // Forgets the decoder; the next Play starts from the beginning.
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPreparing() const { return preparing_; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return prepared_ && !playing_; }
    // Seconds on the video's clock since it started (grows across loops).
    double time() const { return clock_; }
    // Pictures handed to the texture, and pictures dropped for being late.
    int64_t frameCount() const { return presented_; }
    int64_t droppedFrames() const { return dropped_; }
    // The target the frames are written to; it keeps its size across preparations.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    Event<> prepareCompleted;
    Event<std::string> errorReceived;
    Event<> loopPointReached;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string ResolvePath(std::string& error) const;
    void Present(bool first);
    void StartAudio();
    void StopAudio();
    void Failed(const std::string& why);

    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<AudioClip> audioClip_;
    Weak<AudioSource> audioSource_;
    bool trackEnabled_ = true;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    double clock_ = 0;
    double lastShown_ = -1;
    double loopLength_ = 0;
    int64_t presented_ = 0;
    int64_t dropped_ = 0;
};

}  // namespace engine
