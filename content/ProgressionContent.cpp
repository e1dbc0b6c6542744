#include "content/ProgressionContent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "gameplay/ContinueGame.h"
#include "gameplay/GameManager.h"

namespace content {

namespace {

engine::Button* ButtonOf(engine::Image* control) {
    return control ? control->gameObject()->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void BuildProgression(GameManager* game) {
    if (!game) return;
    engine::Weak<GameManager> weak(game);
    if (engine::Button* video = ButtonOf(game->adButton))
        video->onClick.Add([weak] {
            if (GameManager* g = weak.get()) g->WhatchVideo();
        });
    if (engine::Button* replay = ButtonOf(game->replayButton))
        replay->onClick.Add([weak] {
            if (GameManager* g = weak.get()) g->RestartGame();
        });
    if (game->losePanel) {
        auto* control = game->losePanel->gameObject()->AddComponent<ContinueGame>();
        control->_buttonWatchAd = ButtonOf(game->adButton);
        game->_continueGame = control;
    }
    // Parked cars 1 and 0 leave 2.5 s and 3 s into a won stage; the next stage starts (and its
    // start clears them away) only after both are on the exit road.
    game->waitTimeLevel = 3;
}

}  // namespace content
