#pragma once
// The renderer's test scene: a lit platform with a railway ring, a train going round, a car
// shuttling with tyre marks, a spinning coin with sparks, a barrier opening and closing, and a
// glass ball, under a gradient sky. Built from the engine's public parts alone; the launcher
// shows it with --scene RenderTest, and its test draws it offscreen.
namespace engine {
class GameObject;
}  // namespace engine

namespace content {

// Registers the scene "RenderTest" with the scene service (harmless to repeat); loading it builds
// the objects below.
void RegisterRenderTestScene();
// Creates the scene's objects in the current scene (or the one being built) under one root named
// "RenderTestScene", sets the sky, and returns the root.
engine::GameObject* BuildRenderTestScene();

}  // namespace content
