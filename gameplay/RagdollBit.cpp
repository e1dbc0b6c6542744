/*
 * Colours a piece of wreck, waits, then fades it out and deactivates it. Awake must have filled
 * the renderer list before SetStartColor is called, or no material is coloured.
 */
#include "gameplay/RagdollBit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

void RagdollBit::Awake() {
    renderers = gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
}

void RagdollBit::Start() {
    engine::StartRoutine(this, Disappear());
}

void RagdollBit::SetStartColor(const engine::Color& color) {
    for (engine::MeshRenderer* r : renderers)
        if (engine::Material* m = r->material()) m->SetColor(color);
}

engine::Routine RagdollBit::Disappear() {
    while (timeBeforeDisappear > 0) {
        co_await engine::NextFrame{};
        timeBeforeDisappear -= engine::Time::deltaTime();
    }
    // With a fade time of 0 the loop is skipped and the piece hides at once.
    float remaining = timeDisappear;
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        // With 0.6 of 0.8 s left alpha is 0.75. The last frame may overshoot, and the clamp turns
        // that into 0 instead of a negative alpha.
        const float alpha = timeDisappear > 0 ? std::max(remaining, 0.0f) / timeDisappear : 0;
        for (engine::MeshRenderer* r : renderers) {
            engine::Material* m = r->material();
            if (!m) continue;
            m->SetRenderMode(engine::RenderMode::Fade);
            const engine::Color c = m->color();
            m->SetColor(engine::Color(c.r, c.g, c.b, alpha));
        }
        co_await engine::NextFrame{};
    }
    gameObject()->SetActive(false);
}
