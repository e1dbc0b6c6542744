/*
 * Turns a stage's progress into a quarter-second fill tween on the progress bar, within the
 * segment that the stage's place selects.
 */
#include "gameplay/LevelInfoManager.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/SceneInstance.h"

LevelInfoManager* LevelInfoManager::Instance() {
    return SceneInstance<LevelInfoManager>::Get();
}

void LevelInfoManager::ReportProgress(int boltNum, float innerLevelProgress) {
    if (boltNum <= 0)
        _minValue = _firsLevelMinValue;
    else if (boltNum == 1)
        _minValue = _secondLevelMinValue;
    else
        _minValue = _threeLevelMinValue;
    if (!progressBar) return;
    engine::Tweens::Kill(progressBar);
    // With the default fields, boltNum 1 at half progress fills to 0.16 * 0.5 + 0.42 = 0.5.
    engine::UiTweens::DoFillAmount(progressBar, _maxValue * innerLevelProgress + _minValue, 0.25f);
}
