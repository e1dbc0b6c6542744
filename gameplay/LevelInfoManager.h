#pragma once
// The stage progress bar: three segments, one per stage of the displayed level.
#include "engine/core/Component.h"

namespace engine {
class Image;
}

class LevelInfoManager : public engine::Component {
public:
    LevelInfoManager() { SetTicks(kTickNone); }
    static LevelInfoManager* Instance();

    engine::Image* progressBar = nullptr;
    float _firsLevelMinValue = 0;
    float _secondLevelMinValue = 0.42f;
    float _threeLevelMinValue = 0.84f;
    float _maxValue = 0.16f;
    float _minValue = 0;

    // boltNum: the stage's place in its displayed level (0..2); innerLevelProgress: 0..1.
    void ReportProgress(int boltNum, float innerLevelProgress);
};
