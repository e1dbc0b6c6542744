/*
 * Each enable starts three tweens on the root, which move, turn and shrink it together after one
 * shared delay, once its running tweens are killed.
 */
#include "content/PlatformFlight.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace content {

void PlatformFlight::OnEnable() {
    if (!root) return;
    engine::Tweens::Kill(root);
    // Read here because climb is an offset, not a destination.
    const engine::Vec3 from = root->position();
    engine::Tweens::DoMove(root, from + climb, duration)
        .SetDelay(delay)
        .SetEase(engine::Ease::InCubic);
    engine::Tweens::DoLocalRotate(root, {-8, 25, 6}, duration)
        .SetDelay(delay)
        .SetEase(engine::Ease::InQuad);
    engine::Tweens::DoScale(root, {0.7f, 0.7f, 0.7f}, duration)
        .SetDelay(delay)
        .SetEase(engine::Ease::InQuad);
}

}  // namespace content
