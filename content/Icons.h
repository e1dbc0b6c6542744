#pragma once
// The game's UI pictures: button faces and icons, the flash vignette, the rating stars. They are
// PNGs under icons/ in the data folder, made by the icons tool; each is loaded once.
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace content::icons {

// A white rounded rectangle, to be tinted by the image colour.
engine::Sprite RoundedPanel();
// Its outline only.
engine::Sprite RoundedFrame();
engine::Sprite Circle();
engine::Sprite Finger();
// White, clear in the middle and opaque toward the edges.
engine::Sprite Vignette();
engine::Sprite SoundOn();
engine::Sprite SoundOff();
engine::Sprite Gear();
engine::Sprite CarFace();
engine::Sprite PlayTriangle();
engine::Sprite Replay();
engine::Sprite Video();
engine::Sprite Coin();
engine::Sprite Back();
// The rating stars, lit and unlit.
engine::Sprite FillStar();
engine::Sprite NoFillStar();

// Every icon's file under the data folder.
std::vector<std::string> Files();

}  // namespace content::icons
