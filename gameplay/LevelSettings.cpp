/*
 * Turns records of the stage list into platforms in the scene and puts trains on them.
 * SummonLevelAtPosition makes the first platform and LoadNextLevel attaches a further one to the
 * platform before it; both go through Build and then SummonTrainsForLevel. lastGameObject links
 * these calls, since the next platform takes its place from it. The lists of platforms and train
 * parts hold weak handles, so an entry is tested before use and the objects are removed through
 * engine::Destroy.
 */
#include "gameplay/LevelSettings.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/SceneInstance.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"

LevelSettings* LevelSettings::Instance() {
    return SceneInstance<LevelSettings>::Get();
}

LevelReferences* LevelReferences::Instance() {
    return SceneInstance<LevelReferences>::Get();
}

void LevelSettings::Awake() {
    levelsVisited.clear();
}

// Noting stage 7 drops the entries below stage 4, which keeps the map small however long the run
// lasts. Noting the same stage again replaces its record.
void LevelSettings::NoteStage(int32_t stage, int32_t record) {
    // A restart goes back at most to the first stage of the displayed level.
    std::erase_if(_stageRecords, [stage](const auto& e) { return e.first < stage - 3; });
    _stageRecords[stage] = record;
}

int32_t LevelSettings::RecordOfStage(int32_t stage) const {
    auto it = _stageRecords.find(stage);
    return it != _stageRecords.end() ? it->second : stage;
}

// Records are renumbered by position, so a numLevel read from the file does not survive this step.
// Without a GameManager currentLevel keeps its value.
void LevelSettings::Start() {
    if (GameManager* game = GameManager::Instance()) currentLevel = game->startLevel;
    for (size_t i = 0; i < levels.size(); ++i) levels[i].numLevel = static_cast<int32_t>(i);
}

// Copies only the layout, the parking count and the trains; the number is the caller's. With 35
// records the source comes from index 30 onwards, with 12 it is index 11. Records added earlier at
// the end of the list can be picked as sources too. An empty list yields a default record that
// carries just the number.
LevelEntry LevelSettings::CreateRecord(int32_t numLevel) const {
    LevelEntry record;
    record.numLevel = numLevel;
    if (levels.empty()) return record;
    const int count = static_cast<int>(levels.size());
    // The list always holds more than 30 records; a shorter one copies its last.
    const int from = std::min(30, count - 1);
    const LevelEntry& source = levels[static_cast<size_t>(engine::Random::Range(from, count))];
    record.levelType = source.levelType;
    record.numberOfParkings = source.numberOfParkings;
    record.trains = source.trains;
    return record;
}

// Makes the platform and fits it to the record, but adds no trains; the callers do that next. It
// returns null when the template is missing or has no GameLevel, and callers must stop there. A
// platform that is returned is also entered in _built, which LoadNextLevel relies on to release it
// later.
GameLevel* LevelSettings::Build(const engine::Vec3& position, const engine::Quat& rotation,
                                const LevelEntry& record, int32_t recordIndex) {
    LevelReferences* refs = LevelReferences::Instance();
    if (!refs || !refs->singlePlatform) {
        engine::Log::Error("No platform template to build a stage from");
        return nullptr;
    }
    engine::GameObject* root = refs->singlePlatform.Instantiate(position, rotation, nullptr);
    GameLevel* level = root ? root->GetComponent<GameLevel>() : nullptr;
    if (!level) {
        engine::Log::Error("The platform template has no GameLevel");
        // The copy already stands in the scene and is not in _built yet, so nothing else would
        // remove it.
        if (root) engine::Destroy(root);
        return nullptr;
    }
    level->levelIndex = recordIndex;
    // For any other layout value the three tracks stay as the template has them.
    if (record.levelType == LevelType::Single || record.levelType == LevelType::Double ||
        record.levelType == LevelType::Triple) {
        if (level->singleTrack)
            level->singleTrack->SetActive(record.levelType == LevelType::Single);
        if (level->doubleTrack)
            level->doubleTrack->SetActive(record.levelType == LevelType::Double);
        if (level->tripleTrack)
            level->tripleTrack->SetActive(record.levelType == LevelType::Triple);
    }
    for (size_t i = 0; i < level->parkingSpaces.size() && i < 20; ++i)
        if (level->parkingSpaces[i])
            level->parkingSpaces[i]->SetActive(static_cast<int32_t>(i) < record.numberOfParkings);
    // A stage asking for more spaces than the platform holds is won when they are all full.
    const int32_t spaces = static_cast<int32_t>(std::min<size_t>(level->parkingSpaces.size(), 20));
    // A record asking for 25 spaces on a platform with 12 gets a goal of 12. The inner max keeps
    // the upper bound at 1 or more, because std::clamp is undefined when its upper bound lies
    // below its lower one.
    level->numberOfParkings = std::clamp(record.numberOfParkings, 1, std::max(spaces, 1));
    _built.emplace_back(level);
    return level;
}

// Negative indices count as 0. An index past the end is not kept: with 40 records, a request for
// stage 55 appends records 40 to 42 and continues at 40.
void LevelSettings::SummonLevelAtPosition(int32_t levelIndex) {
    if (levels.empty()) {
        engine::Log::Error("The level list is empty; no stage can be built");
        return;
    }
    levelIndex = std::max(levelIndex, 0);
    if (levelIndex > static_cast<int32_t>(levels.size()) - 1) {
        // The last record's number is its index: a served file's own "numLevel" may be anything
        // and would send the index out of the list (or overflow it).
        const int32_t n = static_cast<int32_t>(levels.size()) - 1;
        for (int32_t k = 1; k <= 3; ++k) levels.push_back(CreateRecord(n + k));
        levelIndex = n + 1;
    }
    // Starting on the last record appends two more, so that LoadNextLevel finds a following record
    // instead of wrapping at once.
    if (levelIndex == static_cast<int32_t>(levels.size()) - 1) {
        levels.push_back(CreateRecord(levelIndex + 1));
        levels.push_back(CreateRecord(levelIndex + 2));
    }
    const int32_t count = static_cast<int32_t>(levels.size());
    // After the growth above the index already lies inside the list, so the remainder leaves it
    // unchanged.
    const int32_t index = levelIndex % count;
    trueLevelIndex = levelIndex;
    const LevelEntry record = levels[static_cast<size_t>(index)];
    lastLevelInfo = record;
    currentLevel = index;

    GameLevel* level = Build({0, 0, 0}, engine::Quat(1, 0, 0, 0), record, index);
    if (!level) return;
    levelScript = level;
    loadedLevels[index] = level;
    SummonTrainsForLevel(level, record);
    lastGameObject = level;
}

// Moves on by one record, builds its platform at the anchor of the current one, moves the trains
// over and then releases older platforms. If Build fails it returns before any platform or train
// is removed, though currentLevel has already advanced.
void LevelSettings::LoadNextLevel() {
    if (levels.empty()) {
        engine::Log::Error("The level list is empty; no stage can be built");
        return;
    }
    const int32_t count = static_cast<int32_t>(levels.size());
    currentLevel += 1;
    int32_t index = currentLevel;
    if (currentLevel >= count) {
        // The list wraps back into its early-middle part.
        index = engine::Random::Range(10, 20);
        // In a list shorter than the picked index, currentLevel stays beyond the end and the
        // record is found by remainder: 13 in a list of 8 reads record 5. The next call then wraps
        // again.
        currentLevel = index;
    }
    trueLevelIndex = index;
    const LevelEntry record = levels[static_cast<size_t>(index % count)];

    // Must be read before lastGameObject is replaced below: it supplies the anchor and is also the
    // one older platform spared by the release loop. Without it, or without its anchor, the new
    // platform stands unrotated at the origin.
    GameLevel* previous = lastGameObject.get();
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation(1, 0, 0, 0);
    if (previous && previous->nextLevelPos) {
        position = previous->nextLevelPos->position();
        rotation = previous->nextLevelPos->rotation();
    }
    GameLevel* level = Build(position, rotation, record, currentLevel % count);
    if (!level) return;
    lastGameObject = level;
    if (!loadedLevels.contains(currentLevel) || !loadedLevels[currentLevel])
        loadedLevels[currentLevel] = level;
    SummonTrainsForLevel(level, record);

    // Only the previous platform stays (the camera still flies away from it). Once the list
    // has wrapped, record keys repeat, so platforms are released by age rather than by key.
    std::vector<engine::Weak<GameLevel>> keep;
    // After A and B, building C keeps B and C and destroys A. Handles whose platform is already
    // gone are simply not carried over.
    for (auto& built : _built) {
        GameLevel* old = built.get();
        if (!old) continue;
        if (old == level || old == previous) {
            keep.push_back(built);
            continue;
        }
        // Matched by platform rather than by key, so an entry that already belongs to a newer
        // platform under a repeated key is left alone.
        std::erase_if(loadedLevels, [old](const auto& entry) { return entry.second.get() == old; });
        engine::Log::Info("ldfdfdf" + old->gameObject()->name());
        engine::Destroy(old->gameObject());
    }
    _built = std::move(keep);
}

// Clears the scene, but keeps the stage list with any records added to it, the noted stages and
// the visited set.
void LevelSettings::DeleteAllLevels() {
    for (auto& part : currentTrains)
        if (engine::GameObject* go = part.get()) engine::Destroy(go);
    currentTrains.clear();
    for (auto& [key, level] : loadedLevels)
        if (GameLevel* l = level.get()) engine::Destroy(l->gameObject());
    loadedLevels.clear();
    // A second pass is needed because LoadNextLevel leaves an occupied key alone, so a platform
    // can be in _built without being in loadedLevels.
    for (auto& built : _built)
        if (GameLevel* l = built.get()) engine::Destroy(l->gameObject());
    _built.clear();
    currentLevel = 0;
}

// Replaces all current trains with those of the given record, so only one platform has trains at a
// time. The old ones are removed before any check, which means that a null platform or missing
// templates leave no trains at all.
void LevelSettings::SummonTrainsForLevel(GameLevel* levelObject, const LevelEntry& levelInfo) {
    levelScript = levelObject;
    lastLevelInfo = levelInfo;
    for (auto& part : currentTrains) {
        engine::GameObject* go = part.get();
        if (!go) continue;
        if (auto* sound = go->GetComponent<engine::AudioSource>()) sound->Stop();
        engine::Destroy(go);
    }
    currentTrains.clear();
    if (!levelObject) return;

    LevelReferences* refs = LevelReferences::Instance();
    if (!refs || refs->trainHeadPrefabs.empty()) {
        if (!levelInfo.trains.empty())
            engine::Log::Error("No train templates to build trains from");
        return;
    }
    engine::Transform* parent =
        levelObject->activeElements ? levelObject->activeElements->transform() : nullptr;
    for (size_t k = 0; k < levelInfo.trains.size(); ++k) {
        const TrainEntry& entry = levelInfo.trains[k];
        // One draw serves both template lists, so locomotive and carts match in style. If the cart
        // list is shorter than the locomotive list, the cart template stays empty.
        const int style = engine::Random::Range(0, static_cast<int>(refs->trainHeadPrefabs.size()));
        engine::GameObject* head = refs->trainHeadPrefabs[static_cast<size_t>(style)].Instantiate(
            {0, 0, 0}, engine::Quat(1, 0, 0, 0), parent);
        if (!head) continue;
        Train* train = head->GetComponent<Train>();
        if (!train) train = head->AddComponent<Train>();
        head->SetName("Train");
        auto* part = head->AddComponent<TrainCart>();
        part->parentTrain = train;
        part->cartIndex = 0;
        part->isMainLocomotive = true;

        // The radius and the offsets must be settled before InitializeTrain is called below. The
        // two offsets belong to opposite directions and therefore change with opposite signs.
        // LevelReview::PartSpacing repeats the same amounts and has to be changed with them.
        float radius = kOtherRadius;
        switch (entry.trackType) {
            case LevelType::Triple:
                radius = kTripleRadius;
                train->trainCartAngleOffset += 3.75f;
                train->trainCartAngleOffsetReverse -= 3.75f;
                break;
            case LevelType::Single:
                radius = kSingleRadius;
                train->trainCartAngleOffset += 1.75f;
                train->trainCartAngleOffsetReverse -= 1.75f;
                break;
            case LevelType::Double:
                radius = kDoubleRadius;
                break;
            default:
                break;
        }
        // A negative pickupType, or one past the end of the list, leaves this template empty.
        engine::Template pickup;
        if (entry.pickupType >= 0 && entry.pickupType < static_cast<int32_t>(refs->pickups.size()))
            pickup = refs->pickups[static_cast<size_t>(entry.pickupType)];
        engine::Template cart;
        if (static_cast<size_t>(style) < refs->trainCartPrefabs.size())
            cart = refs->trainCartPrefabs[static_cast<size_t>(style)];

        // The parts returned here are what the next call, or DeleteAllLevels, will destroy; a part
        // left out of currentTrains would outlive its stage.
        for (engine::GameObject* go : train->InitializeTrain(
                 entry.numberOfCarts, cart, levelObject->middlePos, radius, entry.normalDirection,
                 entry.trainSpeed, entry.initialDelay, parent, pickup))
            currentTrains.emplace_back(go);

        // Only the first train of the record is heard; the sounds of the others are switched off
        // whatever their template says. If that first locomotive could not be made, the loop
        // skipped it and no other train takes over its sound.
        if (auto* sound = head->GetComponent<engine::AudioSource>()) {
            sound->SetEnabled(false);
            sound->Stop();
            if (k == 0) {
                sound->SetEnabled(true);
                sound->Play();
            }
        }
    }
}
