#pragma once
// One platform: the stage is played on it. The template sets every reference; the run state
// holds the queue of cars waiting at its barrier.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Light;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine

class RailTrack;
class TracksMovement;

class GameLevel : public engine::Component {
public:
    GameLevel() { SetTicks(kTickNone); }

    // Time from the stage being won to the platform debris and the yellow flash.
    static constexpr float FlashAnimTime = 0.8f;
    // The platform body always rests at this height.
    static constexpr float kRestHeight = -5.47f;

    // Set in the template.
    engine::GameObject* activeElements = nullptr;
    engine::Transform* middlePos = nullptr;
    engine::Transform* cameraPos = nullptr;
    std::vector<RailTrack*> tracks;
    engine::Light* spotlight = nullptr;
    engine::GameObject* flyingPlatform = nullptr;
    engine::GameObject* flyingPlatformRoot = nullptr;
    engine::GameObject* parkingPlaces = nullptr;
    engine::GameObject* originalPlatform = nullptr;
    std::vector<engine::Weak<TracksMovement>> trains;
    std::vector<engine::Transform*> carStartQueuePositions;
    std::vector<engine::GameObject*> parkingSpaces;
    engine::Animator* barricadeAnimator = nullptr;
    engine::GameObject* platform = nullptr;
    engine::GameObject* singleTrack = nullptr;
    engine::GameObject* doubleTrack = nullptr;
    engine::GameObject* tripleTrack = nullptr;
    engine::Transform* nextLevelPos = nullptr;
    RailTrack* endPath = nullptr;
    engine::MeshRenderer* platfromMeshFilter = nullptr;
    std::shared_ptr<engine::Mesh> platformNoExitMesh;
    engine::MeshRenderer* streetmMeshFilter = nullptr;
    std::shared_ptr<engine::Mesh> streetNoExitMesh;

    // Run state.
    engine::Vec3 platformStart{0, kRestHeight, 0};
    std::vector<engine::Weak<engine::GameObject>> carQueue;
    int32_t levelIndex = 0;
    // Open parking spaces of the record the platform was built from: a level list applied
    // later must not change what wins this stage.
    int32_t numberOfParkings = 0;
    engine::RoutineHandle finishRoutine;
    std::vector<engine::MeshRenderer*> renderers;

    void OnEnable() override;

    // The lowest path that is neither taken nor headed to; -1 when every one is.
    int GetEmptyTrack() const;
    void ResetPlatform();
    // The stage is won: debris over the platform and a yellow flash after FlashAnimTime.
    void AnimatePlatform();
    // The displayed level is complete: the parking area (with its cars) takes off.
    void FlyThePlatformAway();

private:
    engine::Routine Finish();
};
