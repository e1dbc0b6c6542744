#pragma once
// The stage list and the coin settings (filled from the level file), which record comes next,
// the records made when the list runs out, and the building of platforms and their trains.
#include <cstdint>
#include <map>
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
    // One flag per record of the scene's own list: trains carry pickups only on stages not yet
    // visited in this app run.
    std::vector<bool> levelsVisited;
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
    void SummonTrainsForLevel(GameLevel* levelObject, const LevelEntry& levelInfo);

    // A new record numbered numLevel, its layout and trains taken from a random record in 30..
    LevelEntry CreateRecord(int32_t numLevel) const;

private:
    GameLevel* Build(const engine::Vec3& position, const engine::Quat& rotation,
                     const LevelEntry& record, int32_t recordIndex);

    // Every platform built and not yet destroyed, oldest first.
    std::vector<engine::Weak<GameLevel>> _built;
};
