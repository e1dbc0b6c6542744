// Locomotives and carts in three styles, and the coin pickup.
#include <string>

#include "base/FakeModelFlip.h"
#include "base/ObjectRotator.h"
#include "content/ContentData.h"
#include "content/GameContent.h"
#include "content/PhysicsLayers.h"
#include "content/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Pickup.h"
#include "gameplay/Train.h"

namespace content {

namespace {

using engine::GameObject;

GameObject* Variant(const char* name, GameObject& root, const std::shared_ptr<engine::Mesh>& mesh,
                    const GameContent& c, bool shown) {
    GameObject* go = GameObject::Create(name, root.transform());
    go->AddComponent<engine::MeshRenderer>(mesh, c.vertexLit);
    go->SetActive(shown);
    return go;
}

// Placed by the train in each physics step: a kinematic body, so cars touching it report.
void Body(GameObject& root, const engine::Vec3& size) {
    root.SetLayer(layers::kTrains);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // Centred on the part's origin at the rail top: a plain box costs the physics far less than
    // an offset one (a compound shape), and cars meet it all the same.
    root.AddComponent<engine::BoxCollider>()->SetSize({size.x, size.y * 2, size.z});
}

}  // namespace

std::vector<engine::Template> TrainHeadTemplates(std::shared_ptr<const GameContent> c) {
    std::vector<engine::Template> out;
    for (size_t s = 0; s < c->trains.size(); ++s) {
        out.emplace_back("TrainHead_" + std::string(c->trains[s].name), [c, s](GameObject& root) {
            const TrainStyle& style = c->trains[s];
            root.SetTag(style.tag);
            root.AddComponent<Train>();
            Body(root, {0.6f, 0.85f, 1.45f});
            auto* flip = root.AddComponent<FakeModelFlip>();
            flip->ClockState = Variant("Clock", root, style.headClock, *c, true);
            flip->ReverseState = Variant("Reverse", root, style.headReverse, *c, false);
            flip->EndState = Variant("End", root, style.headEnd, *c, false);
            flip->EndReverseState = Variant("EndReverse", root, style.headEndReverse, *c, false);
            // Only the first train of a stage is heard; the stage switches the others off.
            auto* sound = root.AddComponent<engine::AudioSource>();
            sound->loop = true;
            if (const SoundSpec* spec = Content().Sound("train")) {
                sound->clip = engine::AudioClip::Load(spec->file);
                sound->SetVolume(spec->volume);
            }
        });
    }
    return out;
}

std::vector<engine::Template> TrainCartTemplates(std::shared_ptr<const GameContent> c) {
    std::vector<engine::Template> out;
    for (size_t s = 0; s < c->trains.size(); ++s) {
        out.emplace_back("TrainCart_" + std::string(c->trains[s].name), [c, s](GameObject& root) {
            const TrainStyle& style = c->trains[s];
            root.SetTag(style.tag);
            Body(root, {0.62f, 0.8f, 1.35f});
            auto* flip = root.AddComponent<FakeModelFlip>();
            flip->ClockState = Variant("Clock", root, style.cartClock, *c, true);
            flip->ReverseState = Variant("Reverse", root, style.cartReverse, *c, false);
            flip->EndState = Variant("End", root, style.cartEnd, *c, false);
            flip->EndReverseState = Variant("EndReverse", root, style.cartEndReverse, *c, false);
        });
    }
    return out;
}

engine::Template CoinTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("CoinPickup", [c](GameObject& root) {
        root.AddComponent<Pickup>();
        root.SetLayer(layers::kCoins);
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* sphere = root.AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.4f);
        // A trigger: a car drives through it, collecting it on the way.
        sphere->SetIsTrigger(true);

        GameObject* model = GameObject::Create("Coin", root.transform());
        model->AddComponent<engine::MeshRenderer>(c->coinMesh, c->coin);
        auto* spin = model->AddComponent<ObjectRotator>();
        spin->_rotationSpeed = 12;
        spin->_y = true;
    });
}

}  // namespace content
