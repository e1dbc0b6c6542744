// Bursts for crashes, exploding trains, a finished platform and collected coins, and the
// floating shop message.
#include "content/GameContent.h"
#include "content/MeshKit.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;

// Common base of the effects: count cubes leave at time 0 with no steady emission, and callers
// adjust the returned system. speed, size and lifetime are upper limits; a speed of 6 gives 3 to
// 6, a lifetime of 0.9 gives 0.54 to 0.9.
engine::ParticleSystem* Burst(GameObject& root, const GameContent& c, int count, float speed,
                              float size, float lifetime, const Color& start, const Color& end) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0;
    ps->bursts = {{0, count}};
    ps->startSpeed = {speed * 0.5f, speed};
    ps->startSize = {size * 0.6f, size};
    ps->startLifetime = {lifetime * 0.6f, lifetime};
    ps->gravityModifier = 1;
    ps->shape = engine::ParticleShape::Hemisphere;
    ps->shapeRadius = 0.3f;
    ps->renderMode = engine::ParticleRenderMode::Mesh;
    ps->mesh = c.cube;
    // Reaches the end colour at 60% of the lifetime, then fades out in that same colour, so no
    // other tint shows while alpha falls.
    ps->colorOverLifetime.keys = {{0, start}, {0.6f, end}, {1, Color(end.r, end.g, end.b, 0)}};
    ps->endSizeMultiplier = 0.3f;
    return ps;
}

}  // namespace

// The lambda's copy of the shared pointer keeps the content, and with it the cube mesh, alive as
// long as the template.
engine::Template ExplosionTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("Explosion", [c](GameObject& root) {
        Burst(root, *c, 26, 6, 0.28f, 0.9f, Hex(0xFFE066), Hex(0xFF5A1F));
    });
}

engine::Template TrainExplosionTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("TrainExplosion", [c](GameObject& root) {
        Burst(root, *c, 40, 8, 0.34f, 1.2f, Hex(0xFFF3B0), Hex(0xE63946));
        auto* smoke = Burst(root, *c, 14, 2.5f, 0.6f, 1.6f, Hex(0x9AA0A6), Hex(0x5F6368));
        // Negative gravity makes the smoke rise while the sparks fall.
        smoke->gravityModifier = -0.2f;
        // The smoke outlives the sparks; the burst removes itself with it.
        smoke->startLifetime = {1.25f, 1.6f};
        // Set on the smoke because its shortest lifetime, 1.25, exceeds the sparks' longest, 1.2;
        // tied to the sparks, the removal would cut the smoke off.
        smoke->stopAction = engine::ParticleStopAction::Destroy;
    });
}

engine::Template PlatformDebrisTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("PlatformDebris", [c](GameObject& root) {
        // Confetti over the finished platform.
        auto* ps = Burst(root, *c, 120, 14, 0.32f, 2.2f, Hex(0xFFD166), Hex(0x06D6A0));
        // Replaces the hemisphere from Burst with a wide-based cone, and the weaker gravity below
        // keeps the confetti in the air longer.
        ps->shape = engine::ParticleShape::Cone;
        ps->shapeAngle = 35;
        ps->shapeRadius = 4;
        ps->gravityModifier = 0.6f;
        ps->velocitySpread = {3, 1, 3};
    });
}

engine::Template PickupEffectTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("PickupSparkle", [c](GameObject& root) {
        auto* ps = Burst(root, *c, 18, 3.5f, 0.16f, 0.6f, Hex(0xFFF6C2), Hex(0xFFB703));
        // Stays still after creation until something plays it.
        ps->playOnAwake = false;
        ps->gravityModifier = -0.3f;
    });
}

// Sets up placement and style but no wording; whoever creates the message fills in the text. It
// sits 140 units above the centre and lets clicks through to what lies behind.
engine::Template TextMessageTemplate() {
    return engine::Template("TextMessage", [](GameObject& root) {
        auto* rect = engine::RectTransform::Of(&root);
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta({700, 120});
        rect->SetAnchoredPosition({0, 140});
        root.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
        GameObject* label = GameObject::Create("Text", root.transform());
        auto* lr = engine::RectTransform::Of(label);
        lr->Stretch();
        auto* text = label->AddComponent<engine::Text>();
        text->fontSize = 54;
        text->fontStyle = engine::FontStyle::Bold;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->color = Hex(0xFFE066);
        text->raycastTarget = false;
    });
}

}  // namespace content
