#pragma once
// Base of the screens that fade: hidden <-> showing -> shown <-> hiding -> hidden. A request for
// the state that is reached or being reached completes at once with its callback. Whether a screen
// starts shown is taken from its object's own active flag when it is first used.
#include <functional>

#include "app/FadeCanvas.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace SceneSystem {

class ScreenBase : public engine::Component {
public:
    ScreenBase() { SetTicks(kTickNone); }

    void Show(bool faded, std::function<void()> onShown);
    // The object ends inactive, faded or not.
    void Hide(bool faded, std::function<void()> onHide);

    bool IsShown() const { return _isShow; }
    bool IsShowing() const { return _showing; }
    bool IsHiding() const { return _hiding; }

    // Alpha units per real second.
    float _showSpeed = 6;
    float _hideSpeed = 12;

private:
    void GetReferences();

    bool _hiding = false;
    bool _showing = false;
    bool _isShow = false;
    engine::Weak<FadeCanvas> _fadeCanvas;
};

}  // namespace SceneSystem
