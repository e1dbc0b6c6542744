#pragma once
// Shows a promo video in the raw image on its object: prepares it (first frame ready), plays,
// stops; its sound, when UseSound, goes through an audio source that starts silent. A video that
// cannot be prepared or fails while playing raises OnFailed.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioSource;
class RawImage;
class VideoPlayer;
}  // namespace engine

namespace CrossPromoSystem::UI {

class VideoViewer : public engine::Component {
public:
    VideoViewer() { SetTicks(kTickNone); }

    bool Loop = true;
    bool UseSound = false;
    bool Prepared() const { return _prepared; }

    // url: the cached file, or the built-in video's resource path (kBuiltInVideo).
    void Prepare(const std::string& url, std::function<void()> onPrepared);
    void PlayVideo(const std::string& url, std::function<void()> onPlayed);
    void StopVideo();
    void ChangeMusicState(bool enable);

    engine::Event<> OnFailed;

    engine::VideoPlayer* player() const { return _videoPlayer.get(); }
    engine::AudioSource* audioSource() const { return _audioSource.get(); }

    void Awake() override;

private:
    engine::Routine Preparing(std::string url, std::function<void()> onPrepared);
    void Play();

    engine::Weak<engine::RawImage> _image;
    engine::Weak<engine::VideoPlayer> _videoPlayer;
    engine::Weak<engine::AudioSource> _audioSource;
    bool _prepared = false;
    engine::RoutineHandle _routine;
};

}  // namespace CrossPromoSystem::UI
