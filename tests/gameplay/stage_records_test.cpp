// A stage and the record it was built from: a list that arrives mid-stage, pickups on stages past
// the end of the list, restarts past the end, and the parked cars that leave after a win.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Text.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/Pickup.h"
#include "progression_test_util.h"

namespace {

class StageRecordTest : public progtest::ProgressionTest {
protected:
    // A car that has just driven into `space`, as its mover reports it.
    void Arrive(size_t space) {
        TracksMovement* mover = CarAtSpace(space);
        game()->presentCars.emplace_back(mover->gameObject());
        ++game()->carsInLevel;
        game()->OnCarFinished(mover);
    }
    int ShownSpaces() {
        int n = 0;
        for (auto* space : platform()->parkingSpaces) n += space->activeSelf();
        return n;
    }
    size_t Pickups() {
        size_t n = 0;
        for (auto& part : settings()->currentTrains)
            n += part && part->GetComponent<Pickup>() != nullptr;
        return n;
    }
    // Stage lvl built as a won stage builds it.
    void Advance(int32_t lvl) {
        game()->activeLevel = lvl;
        game()->SetActiveLevel(lvl, false, false);
    }
};

TEST_F(StageRecordTest, ListArrivingMidStageLeavesTheStageItsSpaces) {
    Play();
    const int32_t built = settings()->levels[0].numberOfParkings;
    ASSERT_EQ(ShownSpaces(), built);
    // The download lands: record 0 now asks for more spaces, record 1 for seven.
    LevelFileData served = *settings();
    served.levels[0].numberOfParkings = built + 5;
    served.levels[1].numberOfParkings = 7;
    LevelLoader::Instance()->ProcessJsonNotForced(LevelFile::Write(served), false);
    LevelLoader::Instance()->FlushWrites();
    ASSERT_EQ(settings()->levels[0].numberOfParkings, built + 5);

    for (int32_t k = 0; k < built; ++k) Arrive(static_cast<size_t>(k));
    // Every open space is full: the stage is won.
    EXPECT_TRUE(game()->winLevelRoutine.IsRunning());
    EXPECT_EQ(game()->newActiveLevel, 1);
    Run(0.5 + game()->waitTimeLevel + 0.1);
    // The next stage is built from the new list.
    ASSERT_EQ(game()->activeLevel, 1);
    EXPECT_EQ(platform()->numberOfParkings, 7);
    EXPECT_EQ(ShownSpaces(), 7);
}

TEST_F(StageRecordTest, PickupsRideOnEveryStageNotYetVisitedPastTheList) {
    // Every record's first train carries a pickup.
    Play();
    for (LevelEntry& record : settings()->levels) {
        if (record.trains.empty()) record.trains.emplace_back();
        record.trains[0].pickupType = 0;
    }
    const int32_t count = static_cast<int32_t>(settings()->levels.size());
    for (int32_t lvl = count - 3; lvl <= count + 4; ++lvl) {
        SCOPED_TRACE(lvl);
        Advance(lvl);
        EXPECT_EQ(Pickups(), 1u);
    }
    // A stage played again carries none.
    game()->SetActiveLevel(count + 3, false, true);
    EXPECT_EQ(Pickups(), 0u);
}

TEST_F(StageRecordTest, RestartPastTheListReplaysTheStagesOwnLayout) {
    Play();
    // Every record tells itself apart by its spaces and layout.
    for (size_t i = 0; i < settings()->levels.size(); ++i) {
        settings()->levels[i].numberOfParkings = static_cast<int32_t>(i % 20) + 1;
        settings()->levels[i].levelType = static_cast<LevelType>(i / 20 % 3);
    }
    // A displayed level's first stage, beyond the records.
    const int32_t first = (static_cast<int32_t>(settings()->levels.size()) / 3 + 2) * 3;
    for (int32_t lvl = 1; lvl <= first + 2; ++lvl) {
        Advance(lvl);
        if (lvl == first) {
            EXPECT_EQ(game()->activeLevel, first);
        }
    }
    // The records the displayed level was played on.
    game()->SetActiveLevel(first, false, true);
    const int32_t record = platform()->levelIndex;
    const int32_t spaces = ShownSpaces();
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        Advance(first + 1);
        Advance(first + 2);
        Lose();
        Run(2.1);
        game()->RestartGame();
        Run(0.3);
        EXPECT_EQ(game()->activeLevel, first);
        EXPECT_EQ(platform()->levelIndex, record);
        EXPECT_EQ(ShownSpaces(), spaces);
        game()->HideAndPlay();
        Run(0.5);
    }
}

TEST_F(StageRecordTest, LeavingCarsReachTheEndOfTheExitRoad) {
    Play();
    GameLevel* won = platform();
    std::vector<engine::Weak<engine::GameObject>> cars;
    for (size_t space = 0; space < 3; ++space) cars.emplace_back(ParkedCar(space));
    const engine::Vec3 roadEnd = won->endPath->nodes.back()->position();
    game()->FinishParking();
    std::vector<engine::Vec3> lastSeen(cars.size());
    // Through the stage change and the camera flight, until both are gone.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        for (size_t k = 0; k < cars.size(); ++k)
            if (cars[k]) lastSeen[k] = cars[k]->transform()->position();
        Step();
    }
    ASSERT_EQ(game()->activeLevel, 1);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(cars[k]);
        EXPECT_LT(glm::distance(lastSeen[k], roadEnd), 0.5f);
    }
    // The car that stayed went with the stage, in its space.
    EXPECT_FALSE(cars[2]);
    EXPECT_GT(glm::distance(lastSeen[2], roadEnd), 3.0f);
}

// A saved stage beyond a cached list whose records carry numbers of their own: the list grows
// from its real end, whatever "numLevel" says.
TEST_F(StageRecordTest, StageBeyondTheListGrowsItFromItsEndWhateverTheNumbers) {
    for (int32_t last : {2147483647, -7, 5}) {
        SCOPED_TRACE(last);
        LevelFileData cached;
        std::string error;
        ASSERT_TRUE(LevelFile::Apply(cached, gptest::ShippedLevels(), error));
        cached.levels.back().numLevel = last;
        gptest::WriteFile(dataDir_ + "/levels.json", LevelFile::Write(cached));
        engine_.reset();
        engine::Prefs::DeleteAll();
        const size_t count = cached.levels.size();
        const auto saved = static_cast<int32_t>((count / 3 + 2) * 3);  // past the records
        Play(saved);
        ASSERT_EQ(settings()->levels.size(), count + 3);
        // Built from the first appended record; the display reads the saved stage's level.
        EXPECT_EQ(platform()->levelIndex, static_cast<int32_t>(count));
        EXPECT_EQ(game()->levelInfoText->text, "Level " + std::to_string(saved / 3 + 1));
    }
}

}  // namespace
