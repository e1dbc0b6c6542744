#pragma once
// The engine's render test scene: a lit platform with a railway ring, a train going round, a car
// shuttling with tyre marks, a spinning coin with sparks, a barrier opening and closing, and a
// glass ball, under a gradient sky. The render tests and the launcher's test scene show it.
namespace engine {

class GameObject;

// Registers the scene "RenderTest" with the scene service (harmless to repeat); loading it builds
// the objects below.
void RegisterTestScene();
// Creates the scene's objects in the current scene (or the one being built) under one root named
// "RenderTestScene", sets the sky, and returns the root.
GameObject* BuildRenderTestScene();

}  // namespace engine
