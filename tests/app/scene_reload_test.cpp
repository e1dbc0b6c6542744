// A reload reports the progress of its load, like any other load.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SceneController.h"
#include "app/SimpleSceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneService.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using SceneSystem::ScenesName;
using SceneSystem::SimpleSceneManager;

// Loads a scene, lets it settle, then reloads it and samples the pending load's progress after
// each frame until the completion callback runs. The highest sample has to be 0.9, the figure a
// load reports while it is still pending.
TEST(SceneReloadTest, ProgressRisesWhileTheReloadRuns) {
    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    engine::SceneService::Register(
        "Main", [](engine::Scene& s) { engine::GameObject::Create(s.name() + "Root"); });
    SceneSystem::SceneController::LoadScene(ScenesName::Main, nullptr, nullptr);
    run.Step(3);
    ASSERT_NE(engine::World::Get().FindScene("Main"), nullptr);

    int reloaded = 0;
    float highest = 0;
    SceneSystem::SceneController::ReLoadScene(ScenesName::Main, nullptr, [&] { ++reloaded; });
    // Ten frames bound the wait, so a reload that never completes fails the check below instead of
    // hanging.
    for (int i = 0; i < 10 && reloaded == 0; ++i) {
        run.Step();
        // The peak is kept, not the last sample, so frames that read 0 before the load begins do
        // not matter.
        if (reloaded == 0)
            highest = std::max(highest, SimpleSceneManager::GetLoadingProgress(ScenesName::Main));
    }
    EXPECT_EQ(reloaded, 1);
    EXPECT_FLOAT_EQ(highest, 0.9f);
    // Done: no stale entry is left for the next load.
    EXPECT_EQ(SimpleSceneManager::GetLoadingAsyncOperation(ScenesName::Main), nullptr);
}

}  // namespace
