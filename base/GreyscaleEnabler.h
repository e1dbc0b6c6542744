#pragma once
// Switches a UI image between its default look and a greyscale material.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Material;
}  // namespace engine

class GreyscaleEnabler : public engine::Component {
public:
    GreyscaleEnabler() { SetTicks(kTickNone); }

    // A material whose shader turns grey while the switch parameter is 1.
    std::shared_ptr<engine::Material> _greyscaleUI;
    engine::Image* _image = nullptr;
    std::string _paramSwitchName = "_UseChB";

    void SetGreyscaleActive(bool enable);
    // true: the image's default material; false: the greyscale one.
    void SetDefauldShader(bool enable);
};
