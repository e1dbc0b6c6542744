#include "content/TapHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/GameManager.h"

namespace content {

void TapHint::Update() {
    // Once faded out it is not seen: the finger rests, and the UI's layout with it.
    const bool shown = !_gone || (group && group->alpha > 0);
    if (engine::GameObject* fingerObject = finger.get(); fingerObject && shown) {
        engine::Transform* f = fingerObject->transform();
        if (!_haveRest) {
            _fingerY = f->localPosition().y;
            _haveRest = true;
        }
        // Every 1.2 s: down and squashed for a moment, as a press, then back up.
        _clock = std::fmod(_clock + engine::Time::unscaledDeltaTime(), 1.2f);
        const float press = _clock < 0.5f ? std::sin(_clock / 0.5f * 3.14159265f) : 0.0f;
        engine::Vec3 p = f->localPosition();
        p.y = _fingerY - 12 * press;
        f->SetLocalPosition(p);
        f->SetLocalScale(engine::Vec3(1 - 0.12f * press));
    }
    if (_gone || !group) return;
    GameManager* game = GameManager::Instance();
    if (!game || !game->isTapDown) return;
    _gone = true;
    engine::UiTweens::DoFade(group, 0, 0.6f);
}

}  // namespace content
