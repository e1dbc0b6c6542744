#pragma once
// The game scene "Game": the controller with its panels, camera, light, sky and sounds, the level
// settings with the shipped level list, the loader, the car manager and the templates.

// Registers the scene's builder with the scene service (harmless to repeat).
void RegisterGameScene();
