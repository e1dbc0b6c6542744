#include "content/TapHint.h"

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/GameManager.h"

namespace content {

void TapHint::Update() {
    if (_gone || !group) return;
    GameManager* game = GameManager::Instance();
    if (!game || !game->isTapDown) return;
    _gone = true;
    engine::UiTweens::DoFade(group, 0, 0.6f);
}

}  // namespace content
