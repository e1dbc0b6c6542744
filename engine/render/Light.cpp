/*
 * Keeps lights in a static list from being enabled until being disabled or destroyed.
 */
#include "engine/render/Light.h"

namespace engine {

Light::Light(LightType t) : type(t) {
    SetTicks(kTickNone);
}

Light::~Light() {
    list_.Remove(slot_);
}

void Light::OnEnable() {
    list_.Add(this, slot_);
}

void Light::OnDisable() {
    list_.Remove(slot_);
}

}  // namespace engine
