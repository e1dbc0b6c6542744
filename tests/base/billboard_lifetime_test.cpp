// A billboard whose camera goes first: it stops turning instead of reading the freed camera.
#include <gtest/gtest.h>

#include "base/LookAtCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace {

// Lets a billboard find the camera tagged as main and turn by it, then destroys that camera and
// steps on. The component's reference has to read false, and the rotation has to stay exactly as
// the last living camera left it.
TEST(LookAtCameraLifetimeTest, DestroyedCameraLeavesTheBillboardStill) {
    engine::Engine e;
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 5, -10});
    engine::GameObject* board = engine::GameObject::Create("Board");
    board->transform()->SetPosition({3, 0, 2});
    auto* look = board->AddComponent<LookAtCamera>();
    e.Step();
    ASSERT_TRUE(look->_main);
    // A copy, so later turns of the board can't change it.
    const engine::Quat facing = board->transform()->rotation();

    engine::Destroy(cam);
    e.Step();
    e.Step();
    EXPECT_FALSE(look->_main);
    EXPECT_EQ(board->transform()->rotation(), facing);
}

}  // namespace
