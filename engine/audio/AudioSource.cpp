/*
 * Drives the voices that Audio plays for one source. voice_ holds the id of the main clip's voice,
 * 0 when there is none; one-shots keep no id here and are found through the source pointer.
 * Starting a sound uses Audio::Find, which may create the audio system, while stopping and asking
 * use Existing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace engine {

void AudioSource::SetVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    if (Audio* a = Audio::Existing()) a->RefreshVolumes(this);
}

void AudioSource::Play() {
    Audio* a = Audio::Find();
    if (!a) return;
    // The old voice ends first, even if the checks below then keep a new one from starting.
    if (voice_) a->StopVoice(voice_);
    voice_ = 0;
    if (!clip || !isActiveAndEnabled()) return;
    voice_ = a->StartVoice(this, clip, 1, loop, false);
}

void AudioSource::Stop() {
    Audio* a = Audio::Existing();
    if (a && voice_) a->StopVoice(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    Audio* a = Audio::Existing();
    return a && voice_ && a->IsVoicePlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    Audio* a = Audio::Find();
    if (!a || !oneShot || !isActiveAndEnabled()) return;
    a->StartVoice(this, oneShot, volumeScale, false, true);
}

int AudioSource::oneShotsPlaying() const {
    Audio* a = Audio::Existing();
    return a ? a->OneShotsPlaying(this) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Ends one-shots too, which voice_ does not track.
    if (Audio* a = Audio::Existing()) a->StopSource(this, true);
    voice_ = 0;
}

void AudioSource::OnDestroy() {
    if (Audio* a = Audio::Existing()) a->StopSource(this, true);
    voice_ = 0;
}

}  // namespace engine
