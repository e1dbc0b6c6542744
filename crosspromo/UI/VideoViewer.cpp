/*
 * Prepares a video in a routine that looks at the player once a frame until it is ready, then
 * gives its texture to the raw image and calls back. PlayVideo plays at once when _prepared is set
 * and otherwise goes through Prepare first. A failure or StopVideo clears that flag, so the next
 * PlayVideo prepares again. Awake has to run before the rest, as it creates the player; without
 * one the routine ends and no callback is made.
 */
#include "crosspromo/UI/VideoViewer.h"

#include "crosspromo/AdData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

namespace CrossPromoSystem::UI {

// UseSound is read here alone: turning it on afterwards adds no audio source, and Preparing then
// switches the audio track off.
void VideoViewer::Awake() {
    _image.reset(gameObject()->GetComponent<engine::RawImage>());
    auto* player = gameObject()->AddComponent<engine::VideoPlayer>();
    player->waitForFirstFrame = true;
    player->playOnAwake = false;
    player->skipOnDrop = false;
    engine::Weak<VideoViewer> self(this);
    player->errorReceived.Add([self](const std::string&) {
        if (VideoViewer* v = self.get()) {
            v->_prepared = false;
            v->OnFailed.Invoke();
        }
    });
    _videoPlayer.reset(player);
    if (UseSound) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->SetVolume(0);  // the promo starts silent
        _audioSource.reset(source);
    }
}

void VideoViewer::Prepare(const std::string& url, std::function<void()> onPrepared) {
    _prepared = false;
    // A new request ends the wait of the one before, whose onPrepared is then not called.
    _routine.Stop();
    _routine = engine::StartRoutine(this, Preparing(url, std::move(onPrepared)));
}

// Both parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait.
engine::Routine VideoViewer::Preparing(std::string url, std::function<void()> onPrepared) {
    co_await engine::NextFrame{};
    engine::VideoPlayer* player = _videoPlayer.get();
    if (!player) co_return;
    player->isLooping = Loop;
    const bool builtIn = IsBuiltInVideo(url);
    const engine::VideoSource source =
        builtIn ? engine::VideoSource::VideoClip : engine::VideoSource::Url;
    // Another video than the one the player holds starts over.
    if (player->source != source || (builtIn ? player->clip : player->url) != url) player->Stop();
    player->source = source;
    (builtIn ? player->clip : player->url) = url;
    if (engine::AudioSource* audio = _audioSource.get()) {
        player->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
        player->SetTargetAudioSource(0, audio);
        player->EnableAudioTrack(0, true);
    } else {
        player->audioOutputMode = engine::VideoAudioOutputMode::None;
        player->EnableAudioTrack(0, false);
    }
    if (!player->isPrepared()) player->Prepare();
    for (;;) {
        // Fetched again after each wait, since the player may have been destroyed in between.
        player = _videoPlayer.get();
        // A failed preparation has raised OnFailed.
        if (!player || (!player->isPrepared() && !player->isPreparing())) co_return;
        if (player->isPrepared()) break;
        co_await engine::NextFrame{};
    }
    if (engine::RawImage* image = _image.get()) image->texture = player->texture();
    // Set before the callback, so a PlayVideo made from inside it plays at once instead of
    // preparing again.
    _prepared = true;
    if (onPrepared) onPrepared();
}

void VideoViewer::Play() {
    if (engine::VideoPlayer* player = _videoPlayer.get()) player->Play();
}

// With a video prepared, url is not looked at and the held one plays; to change videos, call
// Prepare or StopVideo first. If preparing fails, onPlayed is not called.
void VideoViewer::PlayVideo(const std::string& url, std::function<void()> onPlayed) {
    if (_prepared) {
        Play();
        if (onPlayed) onPlayed();
        return;
    }
    engine::Weak<VideoViewer> self(this);
    Prepare(url, [self, onPlayed = std::move(onPlayed)] {
        if (VideoViewer* v = self.get()) v->Play();
        if (onPlayed) onPlayed();
    });
}

void VideoViewer::StopVideo() {
    _prepared = false;
    _routine.Stop();
    if (engine::VideoPlayer* player = _videoPlayer.get()) player->Pause();
    if (engine::AudioSource* audio = _audioSource.get()) audio->Stop();
}

void VideoViewer::ChangeMusicState(bool enable) {
    if (engine::AudioSource* audio = _audioSource.get()) audio->SetVolume(enable ? 1.0f : 0.0f);
}

}  // namespace CrossPromoSystem::UI
