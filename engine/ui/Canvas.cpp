#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    // Blending on a log scale keeps a screen twice as wide and half as high at scale 1 for a
    // match of 0.5, which a linear blend would not.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::LookUp() const {
    if (lookedUp_ == GameObject::structureSerial()) return;
    lookedUp_ = GameObject::structureSerial();
    scaler_.reset(gameObject()->GetComponent<CanvasScaler>());
    root_ = true;
    for (Transform* t = transform()->parent(); t && root_; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) root_ = false;
}

bool Canvas::isRootCanvas() const {
    LookUp();
    return root_;
}

float Canvas::scaleFactor() const {
    LookUp();
    const CanvasScaler* scaler = scaler_.get();
    if (!scaler || !scaler->enabled()) return 1;
    // Asked several times a frame; worked out again only when what it hangs on changed.
    const ScaleInputs in{Screen::width(),
                         Screen::height(),
                         static_cast<uint8_t>(scaler->uiScaleMode),
                         scaler->referenceResolution,
                         scaler->matchWidthOrHeight,
                         scaler->scaleFactor};
    if (!scaleKnown_ || !(in == scaleInputs_)) {
        scaleInputs_ = in;
        scale_ = scaler->ComputeScale({float(in.width), float(in.height)});
        scaleKnown_ = true;
    }
    return scale_;
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return Vec2(float(Screen::width()), float(Screen::height())) / s;
}

RectTransform* Canvas::rectTransform() {
    return RectTransform::Of(gameObject());
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    float s = scaleFactor();
    Transform* t = transform();
    // The y flip turns y-up UI space into top-left screen points.
    Vec3 scale{s, -s, 1};
    if (t->localScale() != scale) t->SetLocalScale(scale);
    if (t->localRotation() != Quat(1, 0, 0, 0)) t->SetLocalRotation(Quat(1, 0, 0, 0));
    Vec3 centre{static_cast<float>(Screen::width()) * 0.5f,
                static_cast<float>(Screen::height()) * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Find()) {
        enableSerial_ = ++ui->enableSerial_;
        ui->Register(this);
    }
    // A UI takes presses as soon as it exists; nobody has to set up the event system.
    EventSystem::current();
    Refresh();
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Existing()) ui->Unregister(this);
}

}  // namespace engine
