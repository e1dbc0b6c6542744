/*
 * Turns a collected coin's world position into a point on the canvas, flies a labelled coin from
 * there to the counter icon, and credits the value when the flight completes. Crediting goes
 * through CurrentCarManager, so the balance stays unchanged during the flight.
 */
#include "gameplay/EffectsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/SceneInstance.h"

EffectsManager* EffectsManager::Instance() {
    return SceneInstance<EffectsManager>::Get();
}

void EffectsManager::CreateCoin(const engine::Vec3& worldPos, int32_t value) {
    // Stays at the canvas's local origin when there is no main camera or canvas to convert with.
    engine::Vec2 local{0, 0};
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(worldPos);
        if (mainCanvas)
            engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                mainCanvas, {screen.x, screen.y}, local);
    }

    engine::GameObject* coin =
        coinPrefab ? coinPrefab.Instantiate(mainCanvas ? mainCanvas->transform() : nullptr)
                   : nullptr;
    if (coin) {
        if (auto* label = coin->GetComponentInChildren<engine::Text>(true))
            label->text = "+ " + std::to_string(value);
        coin->transform()->SetLocalPosition({local.x, local.y, 0});
    }

    // The value is credited on arrival, whatever happened to the stage meanwhile; without a
    // coin to fly it is credited at once.
    engine::Weak<EffectsManager> self(this);
    // The flight can outlast the coin or this manager, so both are held weakly and checked on
    // arrival; the balance's owner is looked up only then.
    auto arrive = [self, value, coinRef = engine::Weak<engine::GameObject>(coin)] {
        if (engine::GameObject* go = coinRef.get()) engine::Destroy(go, 0.01f);
        if (CurrentCarManager* cars = CurrentCarManager::Instance()) cars->AddPoints(value);
        if (EffectsManager* effects = self.get()) effects->ShakeCoin();
    };
    // With a coin but no counter icon, arrive also removes the coin just made.
    if (!coin || !coinFinalPos) {
        arrive();
        return;
    }
    // The target is read once, at launch; a counter that moves during the flight is not followed.
    engine::Tweens::DoMove(coin->transform(), coinFinalPos->transform()->position(), kFlightTime)
        .SetEase(engine::Ease::InSine)
        .OnComplete(arrive);
}

void EffectsManager::ShakeCoin() {
    if (!coinFinalPos) return;
    engine::Transform* icon = coinFinalPos->transform();
    // Returns the icon to full size, so that coins landing within 0.3 seconds of each other do not
    // build up a distorted scale.
    icon->SetLocalScale({1, 1, 1});
    engine::Tweens::Kill(icon);
    engine::Tweens::DoShakeScale(icon, 0.3f, {0.5f, 0.5f, 0.5f}, 10, 90, true);
}
