#pragma once
// Progression in the game scene: the lose panel's watch-video and replay controls, the component
// that re-arms the watch-video control, and the pacing of the stage-won sequence.
class GameManager;

namespace content {

// Call once the controller's UI (with the lose panel and the no-video notice) is built.
void BuildProgression(GameManager* game);

}  // namespace content
