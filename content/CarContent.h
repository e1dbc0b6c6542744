#pragma once
// The cars of the game and what goes with them: the shop list (models, names, prices, wreck
// colours, pictures), the wreck, the flying coin, the crossing zone of a platform, and the shop
// panel and coin effects of the game scene.
#include <memory>
#include <vector>

#include "content/ContentData.h"
#include "content/MeshKit.h"
#include "engine/core/Template.h"
#include "gameplay/CarDefinition.h"

class CurrentCarManager;
class GameManager;
namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace content {

struct GameContent;

// A car's model in its colours, facing +z.
MeshKit CarModel(const CarSpec& spec);
// Its shop picture, loaded from the shipped image the carpictures tool made (empty when there is
// none: the card shows without a picture).
engine::Sprite CarPicture(const CarSpec& spec);

// The shop list of the content's car file, car 0 first (free); car i's template is "Car_" + i +
// "_" + its model.
std::vector<CarDefinition> CarDefinitions(std::shared_ptr<const GameContent> c);
// "CarWreck": pieces that take the car's colour, fly apart and fade.
engine::Template WreckTemplate();
// "FlyingCoin": the coin that flies to the counter, with its value below it.
engine::Template FlyingCoinTemplate();

// The trigger zone along the road across the rings, which drives the signal light.
void AddCrossingZone(engine::GameObject& platformRoot);

// Fills the scene's shop panel (one button per car, the random purchases, the coins for a
// video, the preview, the new-car badges) and wires the shop controls of the menu; sets up the
// effects manager of the coin counter. Call once the controller's UI is built.
void BuildCarShop(GameManager* game, CurrentCarManager* cars,
                  const std::shared_ptr<engine::AudioClip>& click);
void BuildCoinEffects(GameManager* game);

}  // namespace content
