#pragma once
// A row of round controls that closes up round the ones shown: its children keep the order and
// spacing of their laid places, and whichever of them are active stand centred in the row, so a
// control that comes and goes (coins for a video) never leaves a hole. On the row's object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace content {

class ButtonRow : public engine::Component {
public:
    ButtonRow() { SetTicks(kTickLateUpdate); }
    // Takes the row's children as they stand laid out; later children join on their first look.
    void Start() override;
    void LateUpdate() override;
    void Arrange();

private:
    struct Member {
        engine::Weak<engine::GameObject> go;
        engine::Vec2 laid;  // its place with every control shown
    };
    void Adopt();
    std::vector<Member> members_;
    std::vector<bool> shown_;
};

}  // namespace content
