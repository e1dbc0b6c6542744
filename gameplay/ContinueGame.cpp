/*
 * Makes the watch-video button pressable again whenever the component is enabled.
 */
#include "gameplay/ContinueGame.h"

#include "engine/ui/Button.h"

void ContinueGame::OnEnable() {
    EnableBtn(true);
}

void ContinueGame::EnableBtn(bool enable) {
    if (_buttonWatchAd) _buttonWatchAd->interactable = enable;
}
