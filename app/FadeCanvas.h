#pragma once
// Fades the canvas group on its object in and out in real time, so fades run while the game's
// time scale is 0. A fade-in ends with the group taking input again; a fade-out takes input
// away at once and may deactivate the object at its end.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class CanvasGroup;
}

namespace SceneSystem {

class FadeCanvas : public engine::Component {
public:
    FadeCanvas() { SetTicks(kTickNone); }

    // Stops a running fade and sets the alpha.
    void Set(float alpha);
    // speed: alpha units per real second.
    void In(float speed, std::function<void()> callback);
    void Out(float speed, bool disableOnFadeOut, std::function<void()> callback);

    engine::CanvasGroup* canvasGroup();
    bool IsFading() const { return _fade.IsRunning(); }

private:
    void GetReferences();
    engine::Routine FadeInCorutine(float speed, std::function<void()> callback);
    engine::Routine FadeOutCorutine(float speed, std::function<void()> callback);

    engine::Weak<engine::CanvasGroup> _thisCanvasGroup;
    bool _disableOnFadeOut = false;
    engine::RoutineHandle _fade;
};

}  // namespace SceneSystem
