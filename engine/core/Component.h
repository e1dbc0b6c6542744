#pragma once
// A component: behaviour attached to a GameObject. Hooks run in this order:
//   Awake       when created on an active object (or on its first activation)
//   OnEnable    each time it becomes enabled and active in the hierarchy
//   Start       once, before its first FixedUpdate or Update
//   FixedUpdate every fixed step (0.02 s of game time), then physics and its contact hooks
//   Update, LateUpdate every frame
//   OnDisable   each time it stops being enabled and active
//   OnDestroy   when it or its object is destroyed
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collision;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    // A component that needs no per-frame or per-step call opts out here (in its constructor).
    enum Tick : uint8_t {
        kTickNone = 0,
        kTickUpdate = 1,
        kTickLateUpdate = 2,
        kTickFixed = 4,
        kTickAll = 7
    };
    void SetTicks(uint8_t ticks) { ticks_ = ticks; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    uint8_t ticks_ = kTickAll;
    int32_t tickIndex_ = -1;  // slot in the world's tick list while active
};

}  // namespace engine
