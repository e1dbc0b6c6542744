#pragma once
// A frame-by-frame animation of a UI image: its sprites, pace, start delay and whether it loops.
#include <string>
#include <vector>

#include "engine/render/Texture.h"

struct SpriteAnimation {
    std::string Name;
    std::vector<engine::Sprite> Frames;
    int FPS = 30;
    float Delay = 0;
    bool Loop = true;
};

enum class AnimationState { InProgress = 0, Wait = 1, Stopping = 2, InLoop = 3 };
