#pragma once
// Plays clips on its object: one main clip (Play, Stop, loop, isPlaying) and any number of
// one-shots on top (PlayOneShot). Its volume scales all of them; the master volume scales
// everything. Disabling or destroying the source stops its sounds.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() { SetTicks(kTickNone); }

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;  // plays the main clip each time the source is enabled

    float volume() const { return volume_; }
    // 0..1 (clamped); applies to what is playing too.
    void SetVolume(float v);

    // Starts the main clip from its beginning (again, when it was playing).
    void Play();
    void Stop();
    // The main clip is playing (one-shots do not count).
    bool isPlaying() const;
    // Plays a clip once over whatever plays, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    int oneShotsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float volume_ = 1;
    int voice_ = 0;
};

}  // namespace engine
