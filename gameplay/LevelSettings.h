#pragma once
// The stage list and the coin settings (filled from the level file), which record comes next,
// the records made when the list runs out, and the building of platforms and their trains.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "gameplay/LevelFile.h"

namespace engine {
class GameObject;
}
class GameLevel;

class LevelSettings : public engine::Component, public LevelFileData {
public:
    LevelSettings() { SetTicks(kTickNone); }
    static LevelSettings* Instance();

    // Ring radii of the three layouts, and of any other track type.
    static constexpr float kSingleRadius = 5.78f;
    static constexpr float kDoubleRadius = 6.5f;
    static constexpr float kTripleRadius = 5.0f;
    static constexpr float kOtherRadius = 5.6f;

    // Run state, never written to the file.
    int32_t currentLevel = 0;
    int32_t trueLevelIndex = 0;
    engine::Weak<GameLevel> lastGameObject;
    std::vector<engine::Weak<engine::GameObject>> currentTrains;
    // Stage indices played in this app run: trains carry pickups only on stages not in it. By
    // stage, not by record, so it holds past the end of the list as well.
    std::set<int32_t> levelsVisited;
    std::map<int32_t, engine::Weak<GameLevel>> loadedLevels;
    engine::Weak<GameLevel> levelScript;
    LevelEntry lastLevelInfo;

    void Awake() override;
    void Start() override;

    // Builds the first platform at the origin; a saved stage beyond the list grows it first.
    void SummonLevelAtPosition(int32_t levelIndex);
    // Builds the platform of the next record at the current platform's nextLevelPos.
    void LoadNextLevel();
    void DeleteAllLevels();
    // Remembers the record a stage was built from, so that a restart replays that layout.
    void NoteStage(int32_t stage, int32_t record);
    // The record stage was built from in this displayed level; the stage index itself when it
    // was not noted.
    int32_t RecordOfStage(int32_t stage) const;
    void SummonTrainsForLevel(GameLevel* levelObject, const LevelEntry& levelInfo);

    // A new record numbered numLevel, its layout and trains taken from a random record in 30..
    LevelEntry CreateRecord(int32_t numLevel) const;

private:
    GameLevel* Build(const engine::Vec3& position, const engine::Quat& rotation,
                     const LevelEntry& record, int32_t recordIndex);

    // Record index by stage index, for the stages of the current displayed level.
    std::map<int32_t, int32_t> _stageRecords;
    // Every platform built and not yet destroyed, oldest first.
    std::vector<engine::Weak<GameLevel>> _built;
};
