/*
 * Keeps local poses as the truth and derives world values from them on demand, up the parent
 * chain. Setters write local values, converting world input through the parent, then mark the
 * whole subtree stale; the const getters refill the matrix, inverse and rotation caches
 * separately. Re-parenting edits both child lists, reports the change of shape to GameObject and
 * can recompute the local pose so that the world one stays.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

// Doesn't stop at a transform that is already stale: rotation() can refresh a child's cache while
// its parent's stays marked, so stopping there would leave the child with an old turn. version_
// must also count each change.
void Transform::MarkDirty() {
    ++version_;
    if (watched_) ++watchedChanges_;
    dirty_ = true;
    inverseDirty_ = true;
    rotationDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Kept at unit length because mat3_cast and the products in rotation() assume it.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
Vec3 Transform::localEulerAngles() const {
    return ToEulerDegrees(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vec3& d) {
    SetLocalRotation(EulerDegrees(d));
}

namespace {

// A parent's matrix applied to a point: the sums in the order a full matrix product makes them,
// so a position read alone equals the one in the child's matrix.
Vec4 Apply(const Mat4& m, const Vec4& v) {
    return m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3];
}

}  // namespace

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Translation, rotation and scale written straight into the columns (what their product
        // holds), and the parent's matrix applied to a matrix whose last row is 0 0 0 1.
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        // The last component is 0 for the axes and 1 for the position, so only the position picks
        // up the parent's translation.
        const Vec4 c0(r[0] * localScale_.x, 0), c1(r[1] * localScale_.y, 0),
            c2(r[2] * localScale_.z, 0), c3(localPosition_, 1);
        if (parent_) {
            // Refreshes stale ancestors first, by recursion up to the root.
            const Mat4& p = parent_->localToWorld();
            world_[0] = p[0] * c0[0] + p[1] * c0[1] + p[2] * c0[2];
            world_[1] = p[0] * c1[0] + p[1] * c1[1] + p[2] * c1[2];
            world_[2] = p[0] * c2[0] + p[1] * c2[1] + p[2] * c2[2];
            world_[3] = Apply(p, c3);
        } else {
            world_ = Mat4(c0, c1, c2, c3);
        }
        dirty_ = false;
    }
    return world_;
}

const Mat4& Transform::worldToLocal() const {
    if (inverseDirty_) {
        inverseWorld_ = glm::inverse(localToWorld());
        inverseDirty_ = false;
    }
    return inverseWorld_;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (!dirty_) return Vec3(world_[3]);
    // Objects moved every step are read for their position only: their own matrix waits.
    return Vec3(Apply(parent_->localToWorld(), Vec4(localPosition_, 1)));
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (rotationDirty_) {
        // Multiplied from this one up, as ever: a parent's kept turn times ours would round
        // differently.
        Quat q = localRotation_;
        for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
        rotation_ = q;
        rotationDirty_ = false;
    }
    return rotation_;
}

// Multiplies per axis and ignores rotations, so under a turned, unevenly scaled parent it only
// approximates the real scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

// With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as local 2.
void Transform::SetPosition(const Vec3& p) {
    if (!parent_)
        localPosition_ = p;
    else
        localPosition_ = Vec3(parent_->worldToLocal() * Vec4(p, 1));
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

// Movers set both every step: one pass over the subtree, not two.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    } else {
        localPosition_ = Vec3(parent_->worldToLocal() * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    }
    MarkDirty();
}

Vec3 Transform::eulerAngles() const {
    return ToEulerDegrees(rotation());
}
void Transform::SetEulerAngles(const Vec3& d) {
    SetRotation(EulerDegrees(d));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1));
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    SetRotation(LookRotation(target - position(), worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    // Reported while the link still leads to the old tree; SetParent reports the new one after
    // linking.
    GameObject::StructureChangedIn(parent_);
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    // Read before the links change, since afterwards these would be worked out against the new
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    GameObject::StructureChangedIn(this);
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = Vec3(parent->worldToLocal() * Vec4(wp, 1));
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            Vec3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3; a zero parent scale gives 0
            // instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                               ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local pose is untouched, as the new parent changes the world one. It
    // precedes OnParentChanged so that no stale pose is read there.
    MarkDirty();
    owner_->OnParentChanged();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// For "a/b", looks for "b" under each direct child named "a" in sibling order, so a first "a"
// without a "b" doesn't end the search.
Transform* Transform::Find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name() == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself; a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
    // Sibling order counts as shape, but no pose changes, so nothing is marked stale.
    GameObject::StructureChangedIn(this);
}

WeakTransform::WeakTransform(Transform* transform)
    : owner_(transform ? transform->gameObject() : nullptr) {}

// Goes through the owner on each call, so the transform is reached only while its object is alive.
Transform* WeakTransform::get() const {
    GameObject* owner = owner_.get();
    return owner ? owner->transform() : nullptr;
}

}  // namespace engine
