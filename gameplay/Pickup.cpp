/*
 * Runs the collection of a coin once: it leaves its train, sets off the sparkles, the flying coin
 * and the sound, and is then destroyed. The score is not changed here; the value is handed to
 * EffectsManager.
 */
#include "gameplay/Pickup.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/EffectsManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Train.h"

void Pickup::Collect() {
    if (_collected) return;
    // Set before anything else because the coin survives for another 0.01 s, in which a second
    // touch could arrive.
    _collected = true;
    engine::GameObject* coin = gameObject();
    if (Train* train = parentTrain.get())
        std::erase_if(train->pickups, [coin](const auto& p) { return p.get() == coin; });

    const engine::Vec3 position = transform()->position();
    GameManager* game = GameManager::Instance();
    if (game && game->collectPickupEffect) {
        // Created without a parent, so the sparkles outlive the coin and get their own end after 2
        // seconds.
        engine::GameObject* burst =
            game->collectPickupEffect.Instantiate(position, transform()->rotation(), nullptr);
        if (burst) {
            if (auto* particles = burst->GetComponentInChildren<engine::ParticleSystem>(true))
                particles->Play();
            engine::Destroy(burst, 2);
        }
    }
    if (EffectsManager* effects = EffectsManager::Instance())
        effects->CreateCoin(position, CountPoints);
    if (game && game->sfxSource && game->carparked) game->sfxSource->PlayOneShot(game->carparked);
    engine::Destroy(coin, 0.01f);
}
