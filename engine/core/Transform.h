#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. World values are derived
// and cached until the transform or one of its ancestors changes.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    const Mat4& localToWorld() const;
    // Kept until the transform moves: children placed in world space every step ask for it.
    const Mat4& worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the local axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * EulerDegrees(degrees)); }
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    // Counts changes so that systems (physics, rendering) can tell that a pose moved.
    uint64_t version() const { return version_; }

    // A transform whose object a cache copies (the UI's layout): from now on a change of its
    // pose, of its object's activity or of one of its components' enabling counts in
    // watchedChanges(), so that the cache can tell at once that nothing it copied changed.
    void Watch() { watched_ = true; }
    // Counts another change such a cache reads (a rectangle's anchors), when watched.
    void NoteChange() {
        if (watched_) ++watchedChanges_;
    }
    static uint64_t watchedChanges() { return watchedChanges_; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Mat4 inverseWorld_{1.0f};
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    // The world turn as rotation() multiplies it out, kept until this or a parent moves.
    mutable Quat rotation_{1, 0, 0, 0};
    mutable bool rotationDirty_ = true;
    uint64_t version_ = 0;
    uint64_t treeSerial_ = 0;  // at a tree's top: its last change of shape
    bool watched_ = false;
    // Only ever compared with an earlier reading, so runs one after another may share it.
    static inline uint64_t watchedChanges_ = 0;
};

// A transform kept past the current call: empty once its object is destroyed. Transforms are no
// objects of their own, so the reference goes through the object that owns one.
class WeakTransform {
public:
    WeakTransform() = default;
    WeakTransform(Transform* transform);
    Transform* get() const;
    Transform* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Transform* t) const { return get() == t; }

private:
    Weak<GameObject> owner_;
};

}  // namespace engine
