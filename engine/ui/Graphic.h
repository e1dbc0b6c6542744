#pragma once
// Base of the UI elements that draw (Image, RawImage, Text). A graphic with raycastTarget takes
// pointer hits for its object, unless a group above it stops blocking raycasts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDraw.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// What the UI system knows of a graphic when it draws it.
struct UiDrawContext {
    UiRect rect;           // screen rectangle (top-left origin), bounds of the world corners
    float alpha = 1;       // product of the group alphas above
    float pixelScale = 1;  // screen pixels per local unit (canvas scale times any own scaling)
    float canvasScale = 1;
};

class Graphic : public Component {
public:
    Graphic() { SetTicks(kTickNone); }

    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform();

    // Multiplied into the colour when drawn; selectables tint their target graphic with it so
    // that tweens of `color` and press tints never fight.
    Color tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    // Appends this graphic's quads.
    virtual void Populate(UiDrawList& out, const UiDrawContext& context) = 0;

    void Awake() override;

protected:
    Color DrawColor(const UiDrawContext& context) const;

private:
    Color tint_ = Color::White();
};

}  // namespace engine
