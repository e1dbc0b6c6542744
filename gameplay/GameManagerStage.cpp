// GameManager::SetActiveLevel: resetting the controller and the platform for a stage.
#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RailTrack.h"

namespace {

// lvl is a stage index, three to a displayed level. Stage 29 is level 29 / 3 + 1 = 10 and stage 30
// is level 11, so the limits 30 and 60 fall after levels 10 and 20. The last band also serves
// everything beyond level 30.
const std::array<int32_t, 2>& CoinBand(const LevelSettings& settings, int32_t lvl) {
    if (lvl < 30) return settings.Leve_1_10_Coin_Park_Count;
    if (lvl < 60) return settings.Leve_11_20_Coin_Park_Count;
    return settings.Leve_21_30_Coin_Park_Count;
}

}  // namespace

// Empties the old platform, loads a record if one is needed, then fetches the platform again and
// fills it. The order matters: GetCurrentPlatform is asked once before loading and once after,
// because loading can change its answer.
void GameManager::SetActiveLevel(int32_t lvl, bool interpolateCamPos, bool restart) {
    LevelSettings* settings = LevelSettings::Instance();

    carsParked.clear();
    if (GameLevel* old = GetCurrentPlatform()) {
        for (auto& car : old->carQueue)
            if (engine::GameObject* go = car.get()) engine::Destroy(go);
        old->carQueue.clear();
    }
    // Cars that are leaving are not destroyed, but clearing the list means presentCars no longer
    // tracks them.
    for (auto& car : presentCars)
        if (engine::GameObject* go = car.get(); go && !IsLeaving(go)) engine::Destroy(go, 0.1f);
    presentCars.clear();

    if (lvl > 0) engine::StartRoutine(this, TriggerSkyboxColorChange());

    if (settings) {
        if (restart) {
            // The record stage lvl was built from is built again: past the end of the list the
            // stage index is not the record's.
            settings->currentLevel = settings->RecordOfStage(lvl) - 1;
            settings->LoadNextLevel();
        } else if (lvl > 0 && lvl != startLevel) {
            // Stage 0 and startLevel do not come here, so without a restart they use the platform
            // that is already current.
            settings->LoadNextLevel();
        }
    }

    isTapDown = false;
    if (levelInfoText) levelInfoText->text = "Level " + std::to_string(lvl / 3 + 1);

    activeLevel = lvl;
    parkingsSecured = 0;
    carsInLevel = 0;
    // lvl % 3 is the position inside the displayed level, so stage 7 reports step 1 with no
    // progress yet.
    if (LevelInfoManager* info = LevelInfoManager::Instance()) info->ReportProgress(lvl % 3, 0);
    carCount = maxCards;

    GameLevel* platform = GetCurrentPlatform();
    // Done after loading, so the index noted for lvl is that of the platform now in play.
    if (settings && platform) settings->NoteStage(lvl, platform->levelIndex);
    if (platform) {
        // The platform may arrive with cars already queued; they go first, or the new ones would
        // stand in the same places.
        for (auto& car : platform->carQueue)
            if (engine::GameObject* go = car.get()) engine::Destroy(go);
        platform->carQueue.clear();
        if (CurrentCarManager* cars = CurrentCarManager::Instance()) {
            for (engine::Transform* place : platform->carStartQueuePositions) {
                if (!place) continue;
                engine::GameObject* car = cars->GetCurrentCarInstance(
                    place->position(), place->rotation(), carQueueParent);
                // Missing places and failed instances are left out, so the queue holds no empty
                // entry and keeps the order of the start positions.
                if (car) platform->carQueue.emplace_back(car);
            }
        }

        platform->ResetPlatform();

        if ((static_cast<int64_t>(lvl) + 1) % 3 == 0) {
            // The last stage of a displayed level has no exit road.
            if (platform->platfromMeshFilter && platform->platformNoExitMesh)
                platform->platfromMeshFilter->SetMesh(platform->platformNoExitMesh);
            if (platform->streetmMeshFilter && platform->streetNoExitMesh)
                platform->streetmMeshFilter->SetMesh(platform->streetNoExitMesh);
            engine::Log::Info("No exit platform!");
        }

        // Spaces with an index below this number are open. With 3 open of 5, spaces 0 to 2 are
        // free and spaces 3 and 4 are marked taken. The first loop frees the tracks, so the marks
        // set in the second must come after it.
        const int32_t open = platform->numberOfParkings;
        for (RailTrack* track : platform->tracks) {
            if (!track) continue;
            track->isTaken = false;
            track->isHeadedTo = false;
        }
        for (size_t j = 0; j < platform->parkingSpaces.size(); ++j) {
            engine::GameObject* space = platform->parkingSpaces[j];
            RailTrack* path = space ? space->GetComponent<RailTrack>() : nullptr;
            // A space without its own RailTrack falls back on the track of the same index; the
            // coin step below pairs them the same way.
            if (!path && j < platform->tracks.size()) path = platform->tracks[j];
            if (!path) continue;
            path->isHeadedTo = false;
            // Closed spaces are never chosen.
            path->isTaken = static_cast<int32_t>(j) >= open;
        }
        for (RailTrack* track : platform->tracks)
            if (track)
                if (auto* marking = track->gameObject()->GetComponent<engine::MeshRenderer>())
                    marking->SetSharedMaterial(parkingMaterial);
    }

    SetLight(0);

    for (auto& wreck : ragdolls)
        if (engine::GameObject* go = wreck.get()) engine::Destroy(go, 0.1f);
    ragdolls.clear();
    if (ragdollParent) {
        // The list is copied, so destroying children does not affect the loop.
        std::vector<engine::Transform*> debris = ragdollParent->children();
        for (engine::Transform* child : debris) engine::Destroy(child->gameObject());
    }

    if (platform && platform->cameraPos && playerCamera) {
        if (interpolateCamPos) {
            engine::Log::Info("move camera");
            // The flag is raised before MoveCamera is called. The other branch places the camera
            // at once and does not touch the flag.
            isCameraMoving = true;
            MoveCamera(platform->cameraPos, 1);
        } else {
            playerCamera->transform()->SetPositionAndRotation(platform->cameraPos->position(),
                                                              platform->cameraPos->rotation());
        }
    }

    if (settings && platform) {
        const auto& band = CoinBand(*settings, lvl);
        // Range leaves out its upper end, as the use of pick as an index below also requires, so 1
        // is added: a band of {1, 3} can give 1, 2 or 3.
        int n = engine::Random::Range(band[0], band[1] + 1);
        std::vector<size_t> shown;
        for (size_t i = 0; i < platform->parkingSpaces.size(); ++i)
            if (platform->parkingSpaces[i] && platform->parkingSpaces[i]->activeSelf())
                shown.push_back(i);
        // Without this limit a band larger than the number of active spaces would make the shuffle
        // run past the end of shown.
        n = std::min(n, static_cast<int>(shown.size()));
        // A partial shuffle: the first n entries are n distinct spaces.
        for (int k = 0; k < n; ++k) {
            // Picks from k onwards, so earlier choices cannot return. With {0, 1, 2, 3} and a
            // first pick of 2 the list becomes {2, 1, 0, 3}, and the next pick is made among 1, 0
            // and 3.
            const int pick = engine::Random::Range(k, static_cast<int>(shown.size()));
            std::swap(shown[static_cast<size_t>(k)], shown[static_cast<size_t>(pick)]);
            const size_t space = shown[static_cast<size_t>(k)];
            RailTrack* path = platform->parkingSpaces[space]->GetComponent<RailTrack>();
            if (!path && space < platform->tracks.size()) path = platform->tracks[space];
            // The coin lies on the fourth node of the path. Shorter paths get none, so fewer than
            // n coins may appear.
            if (path && path->nodes.size() > 3) SpawnCoinOnPark(path->nodes[3]);
        }
    }

    if (settings) settings->levelsVisited.insert(lvl);
}
