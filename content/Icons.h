#pragma once
// The game's UI pictures, drawn in code as anti-aliased shapes: button faces and icons.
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

}  // namespace content::icons
