#pragma once
// Easing curves as pure functions of progress t in [0, 1].
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
};

float Evaluate(Ease ease, float t);

}  // namespace engine
