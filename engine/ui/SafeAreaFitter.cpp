/*
 * Turns the safe insets into anchors with zero offsets, so a left inset of 0.1 starts the
 * rectangle a tenth across its parent.
 */
#include "engine/ui/SafeAreaFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeAreaFitter::Fit() {
    const Screen::Insets in = Screen::safeInsets();
    if (in == applied_) return;
    applied_ = in;
    RectTransform* rect = RectTransform::Of(gameObject());
    rect->SetAnchors({in.left, in.bottom}, {1 - in.right, 1 - in.top});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

}  // namespace engine
