#pragma once
// A loading screen that lives in a scene of its own; the loader loads that scene around the
// requested load. Operations in slot order.
#include <functional>
#include <memory>

#include "app/ScenesName.h"

namespace engine {
class AsyncOperation;
}

namespace SceneSystem {

class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    // The scene that contains this loading screen.
    virtual ScenesName Scene() const = 0;
    virtual void Show(std::function<void()> callback) = 0;
    virtual void Hide(std::function<void()> callback) = 0;
    virtual void AddProgress(std::shared_ptr<engine::AsyncOperation> progress) = 0;
    virtual void ChangeProgress(ScenesName name) = 0;
};

}  // namespace SceneSystem
