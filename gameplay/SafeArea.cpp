/*
 * Turns contacts with train-tagged colliders into changes of the signal light. An enter adds an
 * entry to _triggers and an exit removes one; the light goes green when the list runs empty.
 * _wayFree guards both switches, so SetLight is called only on a change.
 */
#include "gameplay/SafeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"

namespace {

bool IsTrain(const engine::Collider& c) {
    return c.CompareTag("HardTrain") || c.CompareTag("Train");
}

}  // namespace

void SafeArea::FixedUpdate() {
    // The hooks of this step's contacts follow it, before the frame's Update.
    stepped_ = true;
    // Drops the fixed tick: after the first step this hook has nothing left to do.
    SetTicks(kTickUpdate);
}

void SafeArea::Update() {
    if (stepped_ && _triggers.empty() && !_wayFree) SetWayFree();
}

void SafeArea::OnTriggerEnter(engine::Collider& other) {
    if (!IsTrain(other)) return;
    if (engine::GameObject* object = other.gameObject()) _triggers.emplace_back(object);
    SetWayNotFree();
}

void SafeArea::OnTriggerExit(engine::Collider& other) {
    if (!IsTrain(other)) return;
    if (_triggers.empty()) {
        SetWayFree();
        return;
    }
    engine::GameObject* object = other.gameObject();
    auto it = std::find_if(_triggers.begin(), _triggers.end(),
                           [object](const auto& t) { return t.get() == object; });
    // Removes a single entry, so an object listed twice needs two exits before the zone counts as
    // empty.
    if (it != _triggers.end()) _triggers.erase(it);
    if (_triggers.empty()) SetWayFree();
}

void SafeArea::SetWayNotFree() {
    if (!_wayFree) return;
    if (GameManager* game = GameManager::Instance()) game->SetLight(0);
    _wayFree = false;
}

void SafeArea::SetWayFree() {
    if (_wayFree) return;
    _wayFree = true;
    if (GameManager* game = GameManager::Instance()) game->SetLight(1);
}
