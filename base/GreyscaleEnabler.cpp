/*
 * Offers two separate switches: one sets a parameter on the greyscale material, the other decides
 * whether the image uses that material at all.
 */
#include "base/GreyscaleEnabler.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

void GreyscaleEnabler::SetGreyscaleActive(bool enable) {
    // The material is held by shared pointer, so the change shows on whatever else uses the same
    // one.
    if (_greyscaleUI) _greyscaleUI->SetFloat(_paramSwitchName, enable ? 1.0f : 0.0f);
}

void GreyscaleEnabler::SetDefauldShader(bool enable) {
    if (!_image) _image = gameObject()->GetComponent<engine::Image>();
    if (enable) {
        if (_image) _image->material = nullptr;
    } else if (_greyscaleUI && _image) {
        _image->material = _greyscaleUI;
    }
}
