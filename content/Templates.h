#pragma once
// The templates of the game scene, built from the shared content and registered by name.
#include <memory>
#include <vector>

#include "engine/core/Template.h"

namespace content {

struct GameContent;

// "Platform": one stage's platform with every field of GameLevel set.
engine::Template PlatformTemplate(std::shared_ptr<const GameContent> c);
// Per train style: the locomotive ("TrainHead_" + style) and the cart ("TrainCart_" + style).
std::vector<engine::Template> TrainHeadTemplates(std::shared_ptr<const GameContent> c);
std::vector<engine::Template> TrainCartTemplates(std::shared_ptr<const GameContent> c);
// "CoinPickup": the coin on parking spaces and behind trains.
engine::Template CoinTemplate(std::shared_ptr<const GameContent> c);

// Effects: bursts of particles.
engine::Template ExplosionTemplate(std::shared_ptr<const GameContent> c);
engine::Template TrainExplosionTemplate(std::shared_ptr<const GameContent> c);
engine::Template PlatformDebrisTemplate(std::shared_ptr<const GameContent> c);
engine::Template PickupEffectTemplate(std::shared_ptr<const GameContent> c);
// "TextMessage": the floating message of the shop.
engine::Template TextMessageTemplate();

}  // namespace content
