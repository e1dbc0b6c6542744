#pragma once
// The engine's render test scene: a lit platform with a railway ring, a train going round, a car
// shuttling with tyre marks, a spinning coin with sparks, a barrier opening and closing, and a
// glass ball, under a gradient sky. The render tests and the launcher's test scene show it.
namespace engine {

class GameObject;

// Registers the template "RenderTestScene" (harmless to repeat).
void RegisterTestScene();
// Creates the scene's objects in the current scene under one root, sets the sky, and returns
// the root.
GameObject* BuildRenderTestScene();

}  // namespace engine
