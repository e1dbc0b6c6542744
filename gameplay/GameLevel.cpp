/*
 * Runs the platform side of a stage: it finds free paths for cars, puts the platform and its
 * trains back to their start, and plays the two endings. OnEnable records the rest position that
 * ResetPlatform returns to, so it has to come first.
 */
#include "gameplay/GameLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "gameplay/GameManager.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"

void GameLevel::OnEnable() {
    if (!platform) return;
    const engine::Vec3 p = platform->transform()->position();
    // Only x and z come from the scene; a platform enabled at height 3 still rests at -5.47.
    platformStart = {p.x, kRestHeight, p.z};
    renderers = platform->GetComponentsInChildren<engine::MeshRenderer>(true);
}

int GameLevel::GetEmptyTrack() const {
    // With path 0 taken and path 1 headed to, a free path 2 gives 2; null entries are skipped.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i] && !tracks[i]->isTaken && !tracks[i]->isHeadedTo) return static_cast<int>(i);
    return -1;
}

void GameLevel::ResetPlatform() {
    if (flyingPlatform) flyingPlatform->SetActive(false);
    if (originalPlatform) originalPlatform->SetActive(true);
    if (platform) {
        // A move still running would pull the platform off its start again, so it is stopped
        // first.
        engine::Tweens::Kill(platform->transform());
        platform->transform()->SetPosition(platformStart);
    }
    for (auto& weak : trains) {
        TracksMovement* mover = weak.get();
        if (!mover) continue;
        mover->currentRailSegmentIndex = 0;
        mover->currentRailSegmentRatio = 0;
        mover->speedCurveTime = 0;
    }
}

void GameLevel::AnimatePlatform() {
    ResetPlatform();
    // Stopping the earlier run keeps a repeated call from giving debris and flash twice.
    finishRoutine.Stop();
    finishRoutine = engine::StartRoutine(this, Finish());
}

engine::Routine GameLevel::Finish() {
    float left = FlashAnimTime;
    // Counts down in game time, one frame at a time: with frames of 0.25 s, 0.8 falls below 0 on
    // the fourth.
    while (left > 0) {
        co_await engine::NextFrame{};
        left -= engine::Time::deltaTime();
    }
    if (GameManager* game = GameManager::Instance()) {
        if (game->platformRagDoll && platform) {
            engine::Transform* body = platform->transform();
            game->platformRagDoll.Instantiate(body->position(), body->rotation(),
                                              game->ragdollParent);
        }
        game->FlashFadeIn(engine::Color::Yellow(), 2, 1);
    }
    co_await engine::WaitForSeconds{2.5f};
}

void GameLevel::FlyThePlatformAway() {
    if (parkingPlaces && flyingPlatformRoot)
        parkingPlaces->transform()->SetParent(flyingPlatformRoot->transform(), true);
    if (originalPlatform) originalPlatform->SetActive(false);
    if (flyingPlatform) flyingPlatform->SetActive(true);
}
