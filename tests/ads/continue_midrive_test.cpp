// An attempt lost while a released car is still on its way: the watched video continues the stage,
// and the car that was driving neither holds its space for ever nor keeps the game frozen.
#include "ad_flows_fixture.h"
#include "gameplay/GameLevel.h"
#include "gameplay/TracksMovement.h"

namespace {

using adsflow::AdFlowsTest;
using engine::PlatformKind;

class ContinueMidDrive : public AdFlowsTest, public ::testing::WithParamInterface<double> {};

TEST_P(ContinueMidDrive, ContinuedAttemptPlaysOn) {
    Start(PlatformKind::Desktop, 1);
    PlayUntilInPlay();
    GameManager* g = game();
    g->maxCards = 3;
    g->carCount = 3;
    // The bot lets two cars go; the first is wrecked on the last unit of the budget while the
    // second is still on its way.
    ASSERT_TRUE(RunUntil([&] { return g->carsInLevel >= 2; }, 60));
    RunUntil([] { return false; }, GetParam());
    const int parked = g->parkingsSecured;
    stage_ = g->activeLevel;
    g->carCount = 1;
    TracksMovement* first = nullptr;
    for (auto& car : g->presentCars)
        if (engine::GameObject* go = car.get())
            if (auto* m = go->GetComponent<TracksMovement>(); m && !m->isCompleted && m->track) {
                first = m;
                break;
            }
    ASSERT_NE(first, nullptr);
    first->ForceCrash();
    ASSERT_EQ(g->carCount, 0);
    ASSERT_TRUE(RunUntil([&] { return LosePanelUp(); }, 5));
    ASSERT_TRUE(RunUntil([&] { return sawScreen_ && !LosePanelUp(); }, 25)) << "video watched";
    EXPECT_EQ(g->carCount, g->maxCards);
    EXPECT_EQ(log_.CountContaining("GAME LEVEL: RESTART"), 0u);
    // The continued attempt plays: the car that was driving arrives, the others follow and the
    // stage is won.
    EXPECT_TRUE(RunUntil([&] { return g->activeLevel > stage_; }, 90))
        << "paused " << g->gamePaused << ", driving " << g->carsInLevel << ", free track "
        << (g->GetCurrentPlatform() ? g->GetCurrentPlatform()->GetEmptyTrack() : -2) << ", parked "
        << g->parkingsSecured << " (" << parked << " at the loss)";
}

INSTANTIATE_TEST_SUITE_P(SecondsIntoTheDrive, ContinueMidDrive,
                         ::testing::Values(0.0, 0.3, 0.8, 1.5, 2.5));

}  // namespace
