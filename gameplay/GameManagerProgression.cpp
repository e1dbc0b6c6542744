// Progression of GameManager: winning, losing, restarting and continuing a stage.
#include "gameplay/GameManager.h"

void GameManager::FinishParking() {
    // The stage-won sequence arrives with progression; the debug key already calls it.
}
