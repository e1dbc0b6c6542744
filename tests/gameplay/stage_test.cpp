// Building stages: the saved stage, growing and wrapping the list, the parking spaces, the
// parking coins and the no-exit stage.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/Pickup.h"
#include "gameplay/RailTrack.h"
#include "gameplay/Train.h"
#include "gameplay_test_util.h"

namespace {

using gptest::GameTest;

// The records of the shipped list.
int32_t ShippedCount() {
    // The file is parsed straight into a fresh LevelFileData, so records the running game appends
    // to its own list never count here. A parse error is recorded with EXPECT because ASSERT works
    // only in functions that return void.
    LevelFileData data;
    std::string error;
    EXPECT_TRUE(LevelFile::Apply(data, gptest::ShippedLevels(), error)) << error;
    return static_cast<int32_t>(data.levels.size());
}

// Each activeSelf() adds 1 or 0 to the sum, so a hidden space counts for nothing.
int ShownSpaces(GameLevel* level) {
    int n = 0;
    for (auto* space : level->parkingSpaces) n += space->activeSelf();
    return n;
}

// Parking coins of the platform, by the space they lie on.
std::vector<int> CoinSpaces(GameLevel* level) {
    // The index of a track doubles as the index of its space. A pickup already marked for
    // destruction can still hang on the node, so it is skipped. A node with two coins yields its
    // index twice, which lets the caller notice doubled coins.
    std::vector<int> out;
    for (size_t i = 0; i < level->tracks.size(); ++i) {
        engine::Transform* node = level->tracks[i]->nodes[3];
        for (engine::Transform* child : node->children())
            if (child->gameObject()->GetComponent<Pickup>() && !child->gameObject()->isDestroying())
                out.push_back(static_cast<int>(i));
    }
    return out;
}

class StageTest : public GameTest {};

TEST_F(StageTest, StartsAtTheSavedStageInTheMenu) {
    // The pref has to be set before Start(), which picks the stage to build from it.
    engine::Prefs::SetInt("Level", 6);
    // The recorder has to exist before Start(), because the line counted below is written while
    // the game starts.
    gptest::LogRecorder log;
    Start();
    EXPECT_EQ(game()->startLevel, 6);
    EXPECT_EQ(game()->activeLevel, 6);
    EXPECT_EQ(settings()->currentLevel, 6);
    // Three stages make one displayed level, counted from 1: 6 / 3 + 1 = 3.
    EXPECT_EQ(game()->levelInfoText->text, "Level 3");
    EXPECT_EQ(log.Count(" NUMBER OF LEVEL = 6"), 1u);
    EXPECT_TRUE(game()->mainMenuPanel->gameObject()->activeSelf());
    EXPECT_EQ(game()->carCount, 40);
    ASSERT_NE(platform(), nullptr);
    EXPECT_EQ(platform()->levelIndex, 6);
    // The camera waits at the menu pose.
    EXPECT_EQ(game()->playerCamera->transform()->position(), game()->cameraMenuPos->position());
    // The trains of record 6 stand on their rings.
    const auto& record = settings()->levels[6];
    // A train takes one object for itself plus one for each cart, so a record with trains of 2 and
    // 3 carts expects 3 + 4 = 7 objects.
    size_t parts = 0;
    for (const auto& t : record.trains) parts += 1 + static_cast<size_t>(t.numberOfCarts);
    size_t built = 0;
    // The list holds weak references, so an entry is tested before its name is read. Objects with
    // other names are left out of the count.
    for (auto& o : settings()->currentTrains)
        if (o && o->name() == "Train") ++built;
    EXPECT_EQ(built, parts);
}

TEST_F(StageTest, SavedStageBeyondTheListGrowsIt) {
    const int32_t n = ShippedCount();
    // The integer division drops the remainder, so the result is a multiple of 3 and lies 4 to 6
    // past n. With 60 records it is (20 + 2) * 3 = 66, with 62 records it is 66 as well.
    const int32_t saved = (n / 3 + 2) * 3;  // a displayed level's first stage, past the records
    engine::Prefs::SetInt("Level", saved);
    Start();
    // The list grows by three records, not up to the saved number. This is an ASSERT because the
    // lines below index the new records.
    ASSERT_EQ(settings()->levels.size(), static_cast<size_t>(n + 3));
    for (int i = n; i < n + 3; ++i)
        EXPECT_EQ(settings()->levels[static_cast<size_t>(i)].numLevel, i);
    // Here the stage number and the record index part ways: the platform is built from record n,
    // the first new one, while activeLevel and the shown level keep counting from the saved stage.
    EXPECT_EQ(platform()->levelIndex, n);
    EXPECT_EQ(settings()->trueLevelIndex, n);
    EXPECT_EQ(game()->activeLevel, saved);
    EXPECT_EQ(game()->levelInfoText->text, "Level " + std::to_string(saved / 3 + 1));
    // A created record copies the layout and trains of one of records 30 and on.
    const LevelEntry& made = settings()->levels[static_cast<size_t>(n)];
    // The test cannot know which record served as the source, so one match anywhere from 30 on is
    // enough. The layout, the number of parkings and the number of trains are compared, not the
    // trains themselves.
    bool matches = false;
    for (size_t k = 30; k < static_cast<size_t>(n); ++k) {
        const LevelEntry& src = settings()->levels[k];
        matches |= src.levelType == made.levelType &&
                   src.numberOfParkings == made.numberOfParkings &&
                   src.trains.size() == made.trains.size();
    }
    EXPECT_TRUE(matches);
    EXPECT_EQ(ShownSpaces(platform()), made.numberOfParkings);
}

TEST_F(StageTest, SavedStageAtTheEndAppendsTwo) {
    const int32_t n = ShippedCount();
    // n - 1 is the last valid index, so this stage still has a record of its own. The list grows
    // by two behind it, and the platform stays on n - 1 instead of moving to a new record.
    engine::Prefs::SetInt("Level", n - 1);
    Start();
    ASSERT_EQ(settings()->levels.size(), static_cast<size_t>(n + 2));
    EXPECT_EQ(settings()->levels[static_cast<size_t>(n)].numLevel, n);
    EXPECT_EQ(settings()->levels[static_cast<size_t>(n) + 1].numLevel, n + 1);
    EXPECT_EQ(platform()->levelIndex, n - 1);
    EXPECT_EQ(settings()->currentLevel, n - 1);
}

TEST_F(StageTest, PastTheLastRecordTheListWrapsIntoTenToNineteen) {
    engine::Prefs::SetInt("Level", 39);
    Start();
    std::set<int> seen;
    for (int k = 0; k < 30; ++k) {
        // Stand on the last record again and ask for the next one.
        settings()->currentLevel = static_cast<int32_t>(settings()->levels.size()) - 1;
        // With currentLevel on the last index there is no next record to take, so each call has to
        // choose one from 10 to 19. The platform and both indices must agree on that choice.
        settings()->LoadNextLevel();
        const int index = settings()->currentLevel;
        EXPECT_GE(index, 10);
        EXPECT_LE(index, 19);
        EXPECT_EQ(platform()->levelIndex, index);
        EXPECT_EQ(settings()->trueLevelIndex, index);
        seen.insert(index);
        Step();
    }
    // Thirty draws from ten records practically always give more than three different ones, while
    // a fixed target would leave a single index in the set.
    EXPECT_GT(seen.size(), 3u);
    // Only the current platform and the one before it stay alive.
    Step();
    EXPECT_LE(engine::FindObjectsOfType<GameLevel>(true).size(), 2u);
}

TEST_F(StageTest, ShowsAndClosesParkingSpaces) {
    Start();
    // The counts cover a partly open platform, one with a single space, where no second free track
    // is left, and one with all 20 spaces open.
    for (int parkings : {3, 1, 20}) {
        SCOPED_TRACE(parkings);
        // The record is changed before SetActiveLevel, because the spaces are opened and closed
        // from it during that call.
        settings()->levels[5].numberOfParkings = parkings;
        game()->SetActiveLevel(5, false, true);
        GameLevel* level = platform();
        ASSERT_EQ(level->parkingSpaces.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            // Spaces below the count are shown and free, the rest hidden and taken. With 3
            // parkings, 0 to 2 are open and 3 to 19 closed, so a train is never sent to a space
            // that is not shown.
            EXPECT_EQ(level->parkingSpaces[static_cast<size_t>(i)]->activeSelf(), i < parkings);
            EXPECT_EQ(level->tracks[static_cast<size_t>(i)]->isTaken, i >= parkings);
            EXPECT_FALSE(level->tracks[static_cast<size_t>(i)]->isHeadedTo);
            EXPECT_EQ(level->tracks[static_cast<size_t>(i)]
                          ->gameObject()
                          ->GetComponent<engine::MeshRenderer>()
                          ->sharedMaterial(),
                      game()->parkingMaterial);
        }
        EXPECT_EQ(level->GetEmptyTrack(), 0);
        level->tracks[0]->isHeadedTo = true;
        // A track that a train is heading to no longer counts as empty, even though it is not
        // taken yet. The search moves on to track 1, or gives -1 when track 0 was the only open
        // one.
        EXPECT_EQ(level->GetEmptyTrack(), parkings > 1 ? 1 : -1);
        Step();
    }
}

TEST_F(StageTest, ParkingCoinsPerBandOnDistinctShownSpaces) {
    Start();
    // One case: the stage to build, the least and greatest number of coins its band allows, and
    // how many spaces each record gets.
    struct Band {
        int stage;
        std::array<int32_t, 2> pair;
        int parkings;
    };
    // Stages 29 and 30 as well as 59 and 60 stand on either side of a band's edge. Stage 61 has
    // fewer spaces than its greatest coin count, so the number of spaces becomes the limit.
    const Band bands[] = {{0, {1, 2}, 10},  {29, {1, 2}, 10}, {30, {4, 4}, 10},
                          {59, {4, 4}, 10}, {60, {6, 6}, 10}, {61, {2, 5}, 3}};
    settings()->Leve_11_20_Coin_Park_Count = {4, 4};
    settings()->Leve_21_30_Coin_Park_Count = {6, 6};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.stage);
        // Stage 61 shares its band with stage 60, so that band's pair is replaced only when the
        // last row is reached.
        if (b.stage == 61) settings()->Leve_21_30_Coin_Park_Count = b.pair;
        // Count and places can differ from one build to the next, so each band is built eight
        // times.
        for (int round = 0; round < 8; ++round) {
            // Past the list the record is picked at random, so every record gets the count.
            for (auto& record : settings()->levels) record.numberOfParkings = b.parkings;
            game()->SetActiveLevel(b.stage, false, true);
            std::vector<int> coins = CoinSpaces(platform());
            std::set<int> distinct(coins.begin(), coins.end());
            // The set drops repeated indices, so equal sizes mean that no space holds two coins.
            EXPECT_EQ(distinct.size(), coins.size());
            for (int s : coins) EXPECT_LT(s, b.parkings);
            // The spaces cap both limits. For stage 61, most is min(5, 3) = 3 and the lower limit
            // min(2, 3) = 2, so 2 or 3 coins pass. A pair of {4, 4} with 10 spaces demands exactly
            // 4.
            const int most = std::min(b.pair[1], b.parkings);
            EXPECT_GE(static_cast<int>(coins.size()), std::min(b.pair[0], most));
            EXPECT_LE(static_cast<int>(coins.size()), most);
            for (int s : coins) {
                // The coin is expected as the first child of the node, so anything placed there
                // ahead of it would break this lookup.
                auto* coin = platform()->tracks[static_cast<size_t>(s)]->nodes[3]->GetChild(0);
                EXPECT_EQ(coin->gameObject()->GetComponent<Pickup>()->CountPoints,
                          settings()->Parking_Coin_Value);
                EXPECT_EQ(coin->localPosition(), engine::Vec3(0, 4, 0));
                EXPECT_FLOAT_EQ(coin->localScale().x, 5.25f);
            }
            Step();
        }
    }
}

TEST_F(StageTest, LastStageOfADisplayedLevelHasNoExit) {
    gptest::LogRecorder log;
    Start();
    // Stage 7 is the middle one of its three and keeps its exit. Checking it first shows that the
    // no-exit mesh is not simply there on every platform.
    game()->SetActiveLevel(7, false, true);
    EXPECT_NE(platform()->platfromMeshFilter->mesh(), platform()->platformNoExitMesh);
    EXPECT_EQ(log.Count("No exit platform!"), 0u);
    game()->SetActiveLevel(8, false, true);
    EXPECT_EQ(platform()->platfromMeshFilter->mesh(), platform()->platformNoExitMesh);
    EXPECT_EQ(platform()->streetmMeshFilter->mesh(), platform()->streetNoExitMesh);
    // The recorder has run since before Start(), so a count of 1 means that stage 8 alone wrote
    // the line.
    EXPECT_EQ(log.Count("No exit platform!"), 1u);
    EXPECT_EQ(game()->levelInfoText->text, "Level 3");
}

TEST_F(StageTest, LayoutFollowsTheRecord) {
    Start();
    for (int type : {0, 1, 2}) {
        // Each layout number must switch on its own track root and leave the other two off, so a
        // new layout has to hide the old ones too.
        settings()->levels[4].levelType = static_cast<LevelType>(type);
        game()->SetActiveLevel(4, false, true);
        EXPECT_EQ(platform()->singleTrack->activeSelf(), type == 0);
        EXPECT_EQ(platform()->doubleTrack->activeSelf(), type == 1);
        EXPECT_EQ(platform()->tripleTrack->activeSelf(), type == 2);
        Step();
    }
}

TEST_F(StageTest, NextPlatformStandsWhereTheLastOneSays) {
    Start();
    GameLevel* first = platform();
    // The position is copied before the switch, so the comparison does not depend on what becomes
    // of the first platform.
    const engine::Vec3 next = first->nextLevelPos->position();
    game()->SetActiveLevel(1, true, false);
    EXPECT_NE(platform(), first);
    EXPECT_EQ(platform()->gameObject()->transform()->position(), next);
    EXPECT_EQ(settings()->currentLevel, 1);
    // This call passes true as its second argument, and the camera travels to the new platform
    // instead of being there at once. After 1.1 seconds it must have arrived, within a small
    // rounding tolerance.
    EXPECT_TRUE(game()->isCameraMoving);
    Run(1.1);
    EXPECT_FALSE(game()->isCameraMoving);
    EXPECT_LT(glm::distance(game()->playerCamera->transform()->position(),
                            platform()->cameraPos->position()),
              1e-3f);
}

TEST_F(StageTest, FinishedPlatformThrowsDebrisAndFlashesYellow) {
    Start();
    GameLevel* level = platform();
    // The body is moved off its rest height first, otherwise the check after AnimatePlatform would
    // pass without a reset.
    level->platform->transform()->SetPosition({0, -9, 0});
    level->AnimatePlatform();
    // ResetPlatform puts the body back at once.
    EXPECT_EQ(level->platform->transform()->position(), engine::Vec3(0, GameLevel::kRestHeight, 0));
    EXPECT_EQ(game()->ragdollParent->childCount(), 0u);
    // Nothing may be thrown yet at 0.7 seconds. The debris has to appear by 0.9, so a change to
    // the delay must stay between these two times.
    Run(0.7);
    EXPECT_EQ(game()->ragdollParent->childCount(), 0u);
    Run(0.2);
    ASSERT_EQ(game()->ragdollParent->childCount(), 1u);
    EXPECT_TRUE(game()->fadeInScreen->gameObject()->activeSelf());
    const engine::Color flash = game()->fadeInScreen->color;
    // The flash fades through its alpha, so the colour is compared with alpha set to 1, and the
    // alpha is checked on its own.
    EXPECT_EQ(engine::Color(flash.r, flash.g, flash.b, 1), engine::Color::Yellow());
    EXPECT_GT(flash.a, 0.8f);
    // The next stage clears the debris.
    game()->SetActiveLevel(1, false, false);
    // Destroyed objects leave the hierarchy in a later step, so the debris can be counted as gone
    // only after this.
    Step();
    EXPECT_EQ(game()->ragdollParent->childCount(), 0u);
}

TEST_F(StageTest, ParkingAreaFliesAwayWithTheFlyingVariant) {
    Start();
    GameLevel* level = platform();
    engine::Transform* places = level->parkingPlaces->transform();
    // The world position is kept to show that hanging the parking area under the flying root does
    // not make the spaces jump.
    const engine::Vec3 spaceAt = level->parkingSpaces[0]->transform()->position();
    level->FlyThePlatformAway();
    EXPECT_EQ(places->parent(), level->flyingPlatformRoot->transform());
    EXPECT_EQ(level->parkingSpaces[0]->transform()->position(), spaceAt);
    EXPECT_FALSE(level->originalPlatform->activeSelf());
    EXPECT_TRUE(level->flyingPlatform->activeSelf());
    Run(3.5);
    // Only the flying root is animated, so the spaces can rise by 20 units only as its children.
    EXPECT_GT(level->parkingSpaces[0]->transform()->position().y, spaceAt.y + 20);
    // A reset shows the normal variant again.
    level->ResetPlatform();
    EXPECT_TRUE(level->originalPlatform->activeSelf());
    EXPECT_FALSE(level->flyingPlatform->activeSelf());
}

TEST_F(StageTest, DeleteAllLevelsClearsTrainsAndPlatforms) {
    Start();
    game()->SetActiveLevel(1, false, false);
    Step();
    // Without trains at this point the loop over the weak references below would check nothing.
    ASSERT_FALSE(settings()->currentTrains.empty());
    // DeleteAllLevels empties the list, so a copy of the weak references is needed to see
    // afterwards that the objects themselves are gone.
    std::vector<engine::Weak<engine::GameObject>> trains = settings()->currentTrains;
    settings()->DeleteAllLevels();
    EXPECT_TRUE(settings()->currentTrains.empty());
    EXPECT_TRUE(settings()->loadedLevels.empty());
    EXPECT_EQ(settings()->currentLevel, 0);
    Step();
    for (auto& t : trains) EXPECT_FALSE(t);
    EXPECT_TRUE(engine::FindObjectsOfType<GameLevel>(true).empty());
    // A restart builds the stage again where the last platform pointed.
    game()->SetActiveLevel(0, false, true);
    EXPECT_NE(platform(), nullptr);
    EXPECT_EQ(settings()->currentLevel, 0);
}

TEST_F(StageTest, StageWithoutTrainsIsValid) {
    Start();
    // The trains have to go before the stage is built, since they are created from the record.
    settings()->levels[3].trains.clear();
    game()->SetActiveLevel(3, false, true);
    EXPECT_TRUE(settings()->currentTrains.empty());
    game()->HideAndPlay();
    // With no train to wait for, a second of play must neither finish the stage nor move on to
    // another.
    Run(1);
    EXPECT_EQ(game()->activeLevel, 3);
}

}  // namespace
