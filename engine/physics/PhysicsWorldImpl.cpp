/*
 * Keeps a Bullet world in step with the engine's colliders and rigid bodies. Colliders are
 * gathered into units, one Bullet object each: a body with its solid colliders, a lone static
 * collider, or a lone trigger that may ride on a body. Registration and shape changes mostly just
 * queue colliders or mark units; Prepare then places, builds and poses them before a step or a
 * ray. Step goes on to simulate, copy dynamic poses back to the transforms, collect the touches,
 * compare them with the pairs of the last step and only then call the components' hooks. That
 * order matters, because a hook may add or remove colliders and so change the units and pairs the
 * earlier stages work on.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Broadphase groups: statics meet only what has a body, so static-static pairs never form.
constexpr int kStaticSolid = 1 << 6;
// Bits 6 to 9 lie above the filter groups Bullet predefines in bits 0 to 5, so the two sets cannot
// be confused.
constexpr int kBodySolid = 1 << 7;
constexpr int kStaticTrigger = 1 << 8;
constexpr int kBodyTrigger = 1 << 9;
constexpr int kAllGroups = kStaticSolid | kBodySolid | kStaticTrigger | kBodyTrigger;
constexpr int kBodyGroups = kBodySolid | kBodyTrigger;

// Colliders closer than this touch. A resting contact hovers around zero, so the slack keeps a
// touch from flickering; it is well inside Bullet's contact breaking threshold.
constexpr float kTouchDistance = 0.01f;
// Floor for half extents and radii, so a size or scale of zero still gives a shape with some
// volume.
constexpr float kMinExtent = 0.001f;
constexpr float kFriction = 0.6f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The order of parts differs: Quat takes w first, btQuaternion takes it last.
Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

bool Near(const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f)));
}
// Positions match within 1e-6 units, compared squared. The dot product is taken absolute because q
// and -q are the same turn; the bound lets through a difference of roughly 0.001 radian.
bool Near(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() <= 1e-12f &&
           std::abs(a.getRotation().dot(b.getRotation())) >= 1 - 1e-7f;
}

// The same key comes out whichever way round the ids are given: 7 and 3 both ways give 3 in the
// high half and 7 in the low half. Sorting by key therefore orders pairs by the smaller id, then
// the larger.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

// The user pointer is set by AddToWorld, so an object met in the broadphase or in a manifold leads
// back to its unit.
PhysicsUnit* UnitOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsUnit*>(o->getUserPointer()) : nullptr;
}

// Turns the child index Bullet reports into a collider. With one member the index is ignored,
// since a shape used without a compound has no child index to give. A body without colliders
// yields null, and so does an index out of range.
Collider* MemberAt(const PhysicsUnit* u, int index) {
    if (!u || u->members.empty()) return nullptr;
    if (u->members.size() == 1) return u->members[0].collider;
    if (index >= 0 && index < static_cast<int>(u->members.size()))
        return u->members[static_cast<size_t>(index)].collider;
    return nullptr;
}

float MaxOf(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Sizes come from the absolute scale, so a mirrored object gets the same shape as a plain one. The
// result is not null for any shape kind; the caller owns it and must keep it alive as long as a
// Bullet object or compound points to it.
std::unique_ptr<btCollisionShape> MakeShape(const Collider* c, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    switch (c->shape()) {
        case Collider::Shape::Box: {
            const auto* box = static_cast<const BoxCollider*>(c);
            Vec3 half = glm::max(box->size() * s * 0.5f, Vec3(kMinExtent));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lives inside the box; small pieces need a smaller one.
            float smallest = std::min(half.x, std::min(half.y, half.z));
            // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the cap of
            // 0.04 holds.
            shape->setMargin(std::min(0.04f, 0.2f * smallest));
            return shape;
        }
        case Collider::Shape::Sphere: {
            const auto* sphere = static_cast<const SphereCollider*>(c);
            // A sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5 under a
            // scale of (1, 3, 2) gives 1.5.
            return std::make_unique<btSphereShape>(
                std::max(sphere->radius() * MaxOf(s), kMinExtent));
        }
        case Collider::Shape::Capsule: {
            const auto* cap = static_cast<const CapsuleCollider*>(c);
            // Indexes the scale below, so it has to be 0, 1 or 2. The radius grows with the larger
            // of the two other axes.
            int axis = cap->direction();
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, s[i]);
            float r = std::max(cap->radius() * across, kMinExtent);
            // The collider's height includes both round ends, while Bullet wants the cylinder
            // between them. Height 2 and radius 0.5 leave a cylinder of 1; height 0.8 with the
            // same radius leaves 0, which is a sphere 1 high.
            float cylinder = std::max(0.0f, cap->height() * s[axis] - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

// Calls f on each enabled component of an object that is not on its way out; f returns false
// to stop (the report went stale under a hook).
template <class F>
void ForEachEnabled(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy() || go->isDestroying()) return;
    // Hooks may add, remove or destroy components, so the walk goes over a list of weak references
    // taken beforehand and checks each one again just before its call. A component added by a hook
    // is not visited in this round.
    std::vector<Weak<Component>> list;
    list.reserve(go->components().size());
    for (auto& c : go->components())
        if (c->isActiveAndEnabled()) list.emplace_back(c.get());
    for (auto& w : list) {
        Component* c = w.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!f(*c)) return;
    }
}

// Proxies the first broadphase holds; it grows by doubling.
constexpr int kInitialProxies = 2048;
// Bounds of the sweep's integer grid: far beyond any stage (0.5 mm steps). Bounds outside are
// clamped to its faces, which only makes more pairs, never fewer.
constexpr float kWorldReach = 1e6f;

// The null pair cache makes the sweep create its own, which is why a fresh broadphase needs the
// overlap filter set on its cache again. The capacity is fixed for the life of the sweep.
std::unique_ptr<btBroadphaseInterface> MakeBroadphase(int capacity) {
    // Rays test the proxies one by one (Raycast's callback skips those whose bounds the ray
    // misses): a second tree kept beside the sweep for them would cost every move twice.
    return std::make_unique<bt32BitAxisSweep3>(btVector3(-kWorldReach, -kWorldReach, -kWorldReach),
                                               btVector3(kWorldReach, kWorldReach, kWorldReach),
                                               static_cast<unsigned>(capacity), nullptr, true);
}

// ---- trigger pairs ----------------------------------------------------------------------
// A trigger only needs to know whether it touches, so a pair with a trigger in it is answered
// by an overlap test of the two shapes, without contact points, where both shapes are a box or
// a sphere (alone, or the single child of a compound). Other pairs make Bullet's manifold.

// Marks a touching trigger pair in the pair's spare slot; pair removal drops it.
char kTouchingMark;

// One collision object reduced to what the overlap tests need. The pose is that of the shape
// itself in the world, with the offset inside a compound already applied; kind None means the
// tests here cannot answer for it.
struct SimpleShape {
    enum Kind : uint8_t { None, Box, Sphere } kind = None;
    btTransform pose;
    btVector3 half{0, 0, 0};  // box
    float radius = 0;         // sphere
};

SimpleShape Simple(const btCollisionObject* o) {
    SimpleShape out;
    const btCollisionShape* shape = o->getCollisionShape();
    out.pose = o->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // With several children the kind stays None, and SimpleTouch then leaves the pair to
        // Bullet, whose contacts tell which child was hit.
        if (compound->getNumChildShapes() != 1) return out;
        out.pose = out.pose * compound->getChildTransform(0);
        shape = compound->getChildShape(0);
    }
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        out.kind = SimpleShape::Box;
        // The margin is part of the box's size, so the extents with margin are the full ones.
        out.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out.kind = SimpleShape::Sphere;
        out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
    }
    return out;
}

// Compares squares to save the root. Two radii of 0.5 give a reach of 1.01, and centres exactly
// that far apart do not touch, matching the strict comparison FindTouches makes on contact
// distances.
bool SpheresTouch(const SimpleShape& a, const SimpleShape& b) {
    const float reach = a.radius + b.radius + kTouchDistance;
    return (a.pose.getOrigin() - b.pose.getOrigin()).length2() < reach * reach;
}

// Works in the box's frame: the sphere's centre clamped to the extents is the nearest point of the
// box. A centre inside the box is its own nearest point, so the distance is 0 and the answer is a
// touch.
bool SphereTouchesBox(const SimpleShape& sphere, const SimpleShape& box) {
    const btVector3 c = box.pose.invXform(sphere.pose.getOrigin());
    btVector3 nearest = c;
    for (int i = 0; i < 3; ++i) nearest[i] = std::clamp(c[i], -box.half[i], box.half[i]);
    const float reach = sphere.radius + kTouchDistance;
    return (c - nearest).length2() < reach * reach;
}

// Separating axes of two boxes: apart when one of the 15 axes holds a gap of the touch
// distance or more.
bool BoxesTouch(const SimpleShape& a, const SimpleShape& b) {
    const btMatrix3x3& ra = a.pose.getBasis();
    const btMatrix3x3& rb = b.pose.getBasis();
    const btVector3& ha = a.half;
    const btVector3& hb = b.half;
    // b's centre in a's frame.
    const btVector3 d = b.pose.getOrigin() - a.pose.getOrigin();
    const float t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
    // One centre inside the other box: they overlap, whatever the turns (a part deep in a zone).
    const auto inside = [](const float(&p)[3], const btVector3& half) {
        return std::abs(p[0]) <= half[0] && std::abs(p[1]) <= half[1] && std::abs(p[2]) <= half[2];
    };
    if (inside(t, ha)) return true;
    // The offset is negated because this is a's centre seen from b.
    const float u[3] = {-d.dot(rb.getColumn(0)), -d.dot(rb.getColumn(1)), -d.dot(rb.getColumn(2))};
    if (inside(u, hb)) return true;
    // b's axes in a's frame.
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            // The small addition covers rounding when axes are almost parallel. It can only
            // lengthen the reach, so an error falls on the side of touching.
            ar[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    for (int i = 0; i < 3; ++i) {
        // Half of a's width along its own axis plus b's box projected onto it. For two aligned
        // unit cubes this is about 1.0: centres 1.005 apart leave a gap under 0.01 and the axis
        // does not part them, while 1.02 apart does.
        const float reach = ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
        if (std::abs(t[i]) >= reach + kTouchDistance) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float reach = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j];
        // The offset is held in a's frame, so it is projected onto b's axis j through column j of
        // r.
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(along) >= reach + kTouchDistance) return false;
    }
    // Edge pairs: the axis a_i x b_j, whose length is the sine of their angle.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float length2 = 1 - r[i][j] * r[i][j];
            if (length2 < 1e-6f) continue;  // parallel edges: the face axes decide
            const float along = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            const float reach =
                ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            // The axis was not normalised, so along and reach both carry its length as a factor.
            // The touch distance has to be scaled by the same length for the comparison to hold.
            if (along >= reach + kTouchDistance * std::sqrt(length2)) return false;
        }
    }
    return true;
}

// 1 touching, 0 apart, -1 not two simple shapes.
int SimpleTouch(const btCollisionObject* o0, const btCollisionObject* o1) {
    const SimpleShape a = Simple(o0);
    if (a.kind == SimpleShape::None) return -1;
    const SimpleShape b = Simple(o1);
    if (b.kind == SimpleShape::None) return -1;
    if (a.kind == SimpleShape::Sphere && b.kind == SimpleShape::Sphere) return SpheresTouch(a, b);
    // The sphere has to be the first argument, hence the swapped order in the next case. The bool
    // results become 1 or 0.
    if (a.kind == SimpleShape::Sphere) return SphereTouchesBox(a, b);
    if (b.kind == SimpleShape::Sphere) return SphereTouchesBox(b, a);
    return BoxesTouch(a, b);
}

// Bullet's dispatcher calls this for overlapping broadphase pairs during a step. Pairs of two
// solids get Bullet's contact points, which the solver needs; a pair with a trigger gets a plain
// yes or no kept on the pair, which FindTouches reads after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A pair that already has an algorithm fell back to Bullet earlier and stays with it, so its
    // answer keeps coming from one source. It starts afresh when either unit leaves the world,
    // since its pairs go with it.
    if ((o0->hasContactResponse() && o1->hasContactResponse()) || pair.m_algorithm) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Both asleep: the last answer stands, as a manifold would.
    if (!dispatcher.needsCollision(o0, o1)) return;
    const int touch = SimpleTouch(o0, o1);
    if (touch < 0) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Only the address of the mark counts, not its content. Null has to be written too, or a pair
    // that has come apart would go on counting as a touch.
    pair.m_internalInfo1 = touch ? &kTouchingMark : nullptr;
}

}  // namespace

// Decides whether two proxies may form a pair at all. It is asked when a pair would form, not on
// each step, so a change of layer or of the ignore table takes effect only once the units have
// been taken out and added again.
bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const PhysicsUnit* u0 = UnitOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const PhysicsUnit* u1 = UnitOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!u0 || !u1) return true;
    // One direction is enough, because IgnoreLayers keeps the table symmetric.
    if ((ignored[u0->layer] >> u1->layer) & 1u) return false;
    // Keeps a trigger riding on a body from pairing with that body's own colliders or with its
    // other triggers. Units without a body both hold null here and are not rejected by it.
    return !(u0->body && u0->body == u1->body);
}

// Starting capacities, not limits: with the pools reserved, the first crowded steps do not stop to
// enlarge them.
PhysicsSolver::PhysicsSolver() {
    m_tmpSolverBodyPool.reserve(512);
    m_tmpSolverContactConstraintPool.reserve(1024);
    m_tmpSolverContactFrictionConstraintPool.reserve(2048);
}

PhysicsWorldImpl::PhysicsWorldImpl()
    : dispatcher(&config),
      broadphase(MakeBroadphase(kInitialProxies)),
      proxyCapacity(kInitialProxies),
      world(&dispatcher, broadphase.get(), &solver, &config, this) {
    world.setGravity(gravity);
    // A body at rest sleeps after 0.4 s, as in the engines this one follows (Bullet waits 2 s):
    // a heap of debris stops costing the solver while it fades. The process has one physics.
    gDeactivationTime = 0.4f;
    // Six solver passes a step, as those engines take by default (Bullet takes ten): the bodies
    // that move by physics here are debris, which settles as well with fewer.
    world.getSolverInfo().m_numIterations = 6;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bounds are refreshed by UpdateBounds (awake dynamic bodies, and what SyncPoses moved)
    // and, for a static collider or zone, by SyncPoses where it moves it.
    dispatcher.setNearCallback(&NearCallback);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The world holds bare pointers to the objects the units own, so they have to leave it before
    // the units are freed.
    for (auto& u : units) RemoveFromWorld(u.get());
    // Components outliving the world lose their link quietly.
    for (Rigidbody* b : bodies) {
        b->world_ = nullptr;
        b->unit_ = nullptr;
    }
    for (Collider* c : colliders) {
        c->world_ = nullptr;
        c->unit_ = nullptr;
        c->memberIndex_ = -1;
        c->id_ = 0;
    }
    units.clear();
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorldImpl::AddBody(Rigidbody* body) {
    body->world_ = owner;
    // The unit starts without members. Colliders queued below join it in the next Prepare, where
    // Resolve moves each one over from the unit it is in now.
    PhysicsUnit* u = NewUnit(PhysicsUnit::Kind::Body);
    u->body = body;
    body->unit_ = u;
    bodies.push_back(body);
    // Only the colliders below it can change owner: the world's others keep theirs.
    for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->world_ == owner) unplaced.push_back(c);
}

// Orphans the body's colliders and queues them, so the next Prepare makes them static or gives
// them to a body further up. The members must be unlinked before DestroyUnit, since their back
// pointers would otherwise outlive the unit.
void PhysicsWorldImpl::RemoveBody(Rigidbody* body) {
    if (PhysicsUnit* u = body->unit_) {
        for (auto& m : u->members) {
            m.collider->unit_ = nullptr;
            m.collider->memberIndex_ = -1;
            unplaced.push_back(m.collider);
        }
        u->members.clear();
        // Triggers that rode on the body become static until the next step places them.
        for (auto& other : units) {
            if (other->kind == PhysicsUnit::Kind::Trigger && other->body == body) {
                RemoveFromWorld(other.get());
                other->body = nullptr;
                other->needsBuild = true;
                unplaced.push_back(other->members[0].collider);
            }
        }
        DestroyUnit(u);
    }
    body->unit_ = nullptr;
    body->world_ = nullptr;
    // Build hands these values to a newly made rigid body, so clearing them keeps the old motion
    // from returning when the body is added again.
    body->velocity_ = body->angularVelocity_ = Vec3(0);
    body->pendingForce_ = body->pendingTorque_ = body->pendingTorqueImpulse_ = Vec3(0);
    std::erase(bodies, body);
    // Its colliders and riding triggers are placed again above; nobody else belonged to it.
}

void PhysicsWorldImpl::AddCollider(Collider* c) {
    c->world_ = owner;
    c->id_ = nextColliderId++;
    // Id 0 marks a collider that belongs to no world, so the counter skips it when it wraps round.
    if (nextColliderId == 0) nextColliderId = 1;
    colliders.push_back(c);
    unplaced.push_back(c);
}

void PhysicsWorldImpl::RemoveCollider(Collider* c) {
    std::vector<Event> exits;
    PurgePairs(c, exits);
    Detach(c);
    std::erase(colliders, c);
    // The queue may hold the same collider more than once; std::erase drops every copy, so Prepare
    // does not meet a collider that has left.
    std::erase(unplaced, c);
    c->world_ = nullptr;
    c->id_ = 0;
    // Last: the hooks may do anything, including enabling this collider again.
    Dispatch(exits);
}

void PhysicsWorldImpl::ShapeChanged(Collider* c) {
    // Only a mark, so several changes before the next Prepare cost one build. A collider without a
    // unit needs none: it gets its shape when it is placed.
    if (PhysicsUnit* u = c->unit_) u->needsBuild = true;
}

void PhysicsWorldImpl::BodyModeChanged(Rigidbody* body) {
    PhysicsUnit* u = body->unit_;
    if (!u || !u->rigid) return;  // applied when built
    const bool wasIn = u->inWorld;
    // Mass and collision flags change while the body is out of the world, because Bullet sorts a
    // body by them when it is added.
    RemoveFromWorld(u);
    ApplyBodyMode(u);
    if (body->kinematic_) {
        // Stop where it is; the next move starts from here.
        u->rigid->setInterpolationWorldTransform(u->rigid->getWorldTransform());
        // Start and end of the move are made equal, so SaveKinematicState sees no motion in the
        // next step unless the transform is moved before it.
        u->turnFrom = u->turnTo = u->rigid->getWorldTransform().getRotation();
        u->kinematicMoving = false;
    }
    // A unit still waiting for a build stays out, since Build adds it with its new shape.
    if (wasIn && !u->needsBuild) AddToWorld(u);
}

// ---- placement ------------------------------------------------------------------------------

Rigidbody* PhysicsWorldImpl::FindOwner(const Collider* c) {
    // Walks up from the collider's own object, so the nearest body wins. A body that is not
    // registered with a world is passed over, and one further up may then own the collider.
    for (const GameObject* g = c->gameObject(); g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        for (auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->world_) return rb;
    }
    return nullptr;
}

// A placed collider answers from its unit, which holds null for a static one. Between registration
// and the next Prepare there is no unit yet, so the hierarchy is searched instead.
Rigidbody* PhysicsWorldImpl::BodyOf(const Collider* c) const {
    if (c->unit_) return c->unit_->body;
    return c->world_ ? FindOwner(c) : nullptr;
}

// Units are held by unique_ptr, so a pointer to one stays good while the vector grows or reorders.
// Each unit knows its slot, which lets DestroyUnit work without a search.
PhysicsUnit* PhysicsWorldImpl::NewUnit(PhysicsUnit::Kind kind) {
    auto u = std::make_unique<PhysicsUnit>();
    u->kind = kind;
    u->slot = units.size();
    units.push_back(std::move(u));
    return units.back().get();
}

// Fills the gap with the last unit: of five units, destroying slot 1 moves the one in slot 4
// there. The order of units therefore changes and u is gone afterwards, so this must not be called
// from inside a loop over the units.
void PhysicsWorldImpl::DestroyUnit(PhysicsUnit* u) {
    RemoveFromWorld(u);
    const size_t slot = u->slot;
    if (slot != units.size() - 1) {
        units[slot] = std::move(units.back());
        units[slot]->slot = slot;
        units.pop_back();
        return;
    }
    units.pop_back();
}

// Puts a collider into the unit it belongs to by its trigger flag and its owning body. One that is
// already there returns early, so being queued twice is harmless and a body is not rebuilt for
// nothing.
void PhysicsWorldImpl::Resolve(Collider* c) {
    if (!c->world_) return;
    Rigidbody* owner = FindOwner(c);
    PhysicsUnit* u = c->unit_;
    PhysicsUnit* target = nullptr;
    if (c->trigger_) {
        if (u && u->kind == PhysicsUnit::Kind::Trigger && u->body == owner) return;
        Detach(c);
        target = NewUnit(PhysicsUnit::Kind::Trigger);
        // Each trigger has a unit of its own even below a body. The body is only noted, so the
        // filter can tell them apart from the body's own parts.
        target->body = owner;
    } else if (owner) {
        if (u && u == owner->unit_) return;
        Detach(c);
        target = owner->unit_;
        // The member list is about to change and the body's shape no longer matches it, so the
        // unit stays out until Build has run.
        RemoveFromWorld(target);
    } else {
        if (u && u->kind == PhysicsUnit::Kind::Static) return;
        Detach(c);
        target = NewUnit(PhysicsUnit::Kind::Static);
    }
    PhysicsMember m;
    m.collider = c;
    target->members.push_back(std::move(m));
    target->needsBuild = true;
    c->unit_ = target;
    // The index must stay equal to the position in members: contacts, rays and Detach all find the
    // member by it.
    c->memberIndex_ = static_cast<int32_t>(target->members.size() - 1);
}

void PhysicsWorldImpl::Detach(Collider* c) {
    PhysicsUnit* u = c->unit_;
    if (!u) return;
    c->unit_ = nullptr;
    const int32_t index = c->memberIndex_;
    c->memberIndex_ = -1;
    // Static and trigger units hold a single collider, so the unit goes with it. A body's unit
    // remains, even when its last collider leaves.
    if (u->kind != PhysicsUnit::Kind::Body) {
        u->members.clear();
        DestroyUnit(u);
        return;
    }
    // Out of the world until rebuilt: its shape may be the one going away.
    RemoveFromWorld(u);
    u->needsBuild = true;
    if (index >= 0 && index < static_cast<int32_t>(u->members.size())) {
        // Erasing closes the gap, so later members take new indices: with four members, removing
        // index 1 turns 2 into 1 and 3 into 2. The member's shape is freed here as well.
        u->members.erase(u->members.begin() + index);
        for (size_t i = static_cast<size_t>(index); i < u->members.size(); ++i)
            u->members[i].collider->memberIndex_ = static_cast<int32_t>(i);
    }
}

// ---- building -------------------------------------------------------------------------------

PhysicsWorldImpl::MemberChange PhysicsWorldImpl::UpdateMember(PhysicsUnit* u, PhysicsMember& m,
                                                              bool force) {
    // Works out where the collider sits in its unit's frame and how large it is, and reports the
    // cheapest update that will do. A new scale means a new shape, hence Rebuild; a changed offset
    // alone is Moved. With force set, both are stored without comparing.
    const Collider* c = m.collider;
    const Transform* ct = c->transform();
    const Vec3 lossy = ct->lossyScale();
    // The shape uses the absolute scale, while the centre below keeps the sign: under a scale of
    // -2 a centre at x = 1 lands at x = -2.
    const Vec3 scale = glm::abs(lossy);
    if (u->kind != PhysicsUnit::Kind::Body || c->gameObject() == u->body->gameObject()) {
        // On the unit's own object only the centre (and the scale) can move the member: a
        // body moved every step costs no comparison of turns.
        const btVector3 at = ToBt(lossy * c->centre_);
        if (force || !Near(scale, m.scale)) {
            m.scale = scale;
            m.local = btTransform(btQuaternion::getIdentity(), at);
            return MemberChange::Rebuild;
        }
        if ((at - m.local.getOrigin()).length2() <= 1e-12f) return MemberChange::Same;
        m.local.setOrigin(at);
        return MemberChange::Moved;
    }
    const Transform* bt = u->body->transform();
    // Only the body's turn and position are undone, not its scale, since a Bullet pose has none
    // and the collider's world scale is already in its shape. For an unturned body at (10, 0, 0),
    // a centre at (12, 1, 0) in the world becomes (2, 1, 0).
    const Quat inv = glm::inverse(bt->rotation());
    const Vec3 p = inv * (ct->TransformPoint(c->centre_) - bt->position());
    const Quat r = glm::normalize(inv * ct->rotation());
    const btTransform local(ToBt(r), ToBt(p));
    if (force || !Near(scale, m.scale)) {
        m.scale = scale;
        m.local = local;
        return MemberChange::Rebuild;
    }
    if (Near(local, m.local)) return MemberChange::Same;
    m.local = local;
    return MemberChange::Moved;
}

// Makes shapes and pose anew from the transforms and puts the unit into the world. It has to come
// out first: replacing a member's shape frees the old one, which the Bullet object may still be
// using.
void PhysicsWorldImpl::Build(PhysicsUnit* u) {
    RemoveFromWorld(u);
    const bool isBody = u->kind == PhysicsUnit::Kind::Body;
    const Transform* anchor = isBody ? u->body->transform() : u->members[0].collider->transform();
    const btQuaternion turn = ToBt(anchor->rotation());
    const btTransform pose(turn, ToBt(anchor->position()));

    for (auto& m : u->members) {
        UpdateMember(u, m, true);
        m.version = m.collider->transform()->version();
        m.shape = MakeShape(m.collider, m.scale);
    }
    // One collider at the unit's origin is used as it is; anything else goes into a compound
    // (a handful of children: a linear pass beats an AABB tree).
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (u->members.size() == 1 && Near(u->members[0].local, btTransform::getIdentity())) {
        shape = u->members[0].shape.get();
    } else if (!u->members.empty()) {
        compound = std::make_unique<btCompoundShape>(u->members.size() > 8,
                                                     static_cast<int>(u->members.size()));
        // Children are added in member order, so a child index from Bullet is also a member index,
        // as MemberAt expects.
        for (auto& m : u->members) compound->addChildShape(m.local, m.shape.get());
        shape = compound.get();
    }

    if (isBody) {
        Rigidbody* rb = u->body;
        // Bullet needs a shape even for a body without colliders. The small sphere fills that
        // place only; AddToWorld gives such a body no groups, so it meets nothing.
        if (!shape) {
            if (!u->placeholder) u->placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = u->placeholder.get();
        }
        if (!u->rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_startWorldTransform = pose;
            info.m_friction = kFriction;
            info.m_restitution = 0;
            auto body = std::make_unique<btRigidBody>(info);
            // No gyroscopic torque: a spin stays as given until something touches the body (as
            // the bodies of the engines this one follows do), and the solver saves its cost.
            body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            u->turnFrom = u->turnTo = turn;
            u->rigid = body.get();
            u->object = std::move(body);
            u->compound = std::move(compound);
            // Comes before the pending values are applied, because a torque impulse is turned into
            // spin through the inverse inertia that is set here.
            ApplyBodyMode(u);
            if (!rb->kinematic_) {
                u->rigid->setLinearVelocity(ToBt(rb->velocity_));
                u->rigid->setAngularVelocity(ToBt(rb->angularVelocity_));
                u->rigid->applyCentralForce(ToBt(rb->pendingForce_));
                u->rigid->applyTorque(ToBt(rb->pendingTorque_));
                u->rigid->applyTorqueImpulse(ToBt(rb->pendingTorqueImpulse_));
            }
            // The Rigidbody fields hold motion only until a rigid body exists. They are cleared
            // once handed over, so nothing is applied twice; for a kinematic body they are
            // dropped.
            rb->velocity_ = rb->angularVelocity_ = Vec3(0);
            rb->pendingForce_ = rb->pendingTorque_ = rb->pendingTorqueImpulse_ = Vec3(0);
        } else {
            u->rigid->setCollisionShape(shape);
            u->compound = std::move(compound);  // the old one goes only now, out of the world
            if (rb->kinematic_) {
                u->rigid->setWorldTransform(pose);
                u->turnTo = turn;
            } else {
                u->rigid->setWorldTransform(pose);
                u->rigid->setInterpolationWorldTransform(pose);
            }
            ApplyBodyMode(u);
        }
        // The pose has just been taken from this version, so SyncPoses will not take it for a
        // move.
        u->anchorVersion = anchor->version();
    } else {
        if (!u->object) u->object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = u->object.get();
        o->setCollisionShape(shape);
        u->compound = std::move(compound);
        o->setWorldTransform(pose);
        o->setInterpolationWorldTransform(pose);
        o->setFriction(kFriction);
        // The object is reused when a trigger loses its body, so flags from the earlier build are
        // cleared before the new ones go on.
        int flags = o->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (u->kind == PhysicsUnit::Kind::Trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (u->kind == PhysicsUnit::Kind::Trigger && u->body) {
            // Rides on a body: always awake, so it meets sleeping and static colliders too.
            o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Bullet skips a pair when neither side is active. A static object left sleeping is
            // therefore tested only while the thing it meets is awake.
            o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
        }
    }
    u->needsBuild = false;
    AddToWorld(u);
}

// Carries the Rigidbody's settings over to Bullet. Callers have the unit out of the world and its
// shape already set, since the inertia is worked out from that shape.
void PhysicsWorldImpl::ApplyBodyMode(PhysicsUnit* u) {
    btRigidBody* r = u->rigid;
    const Rigidbody* rb = u->body;
    int flags = r->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->kinematic_) {
        // A mass of 0 makes Bullet raise its static flag. The flags are set after it from the copy
        // taken above, so the body ends up kinematic and not static.
        r->setMassProps(0, btVector3(0, 0, 0));
        r->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic bodies never sleep: a sleeping one would stop reporting contacts.
        r->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // Without colliders there is no shape to measure, so the inertia of a solid cube of side 1
        // is used: a mass of 3 gives 0.5 about each axis.
        if (u->members.empty())
            inertia.setValue(rb->mass_ / 6, rb->mass_ / 6, rb->mass_ / 6);
        else
            r->getCollisionShape()->calculateLocalInertia(rb->mass_, inertia);
        r->setMassProps(rb->mass_, inertia);
        r->setCollisionFlags(flags);
        // Ordinary activation cannot leave DISABLE_DEACTIVATION, so without the forced state a
        // body that was once kinematic would never sleep again.
        if (r->getActivationState() == DISABLE_DEACTIVATION) r->forceActivationState(ACTIVE_TAG);
        r->activate(true);
    }
    r->setDamping(rb->drag_, rb->angularDrag_);
    if (rb->useGravity_ && !rb->kinematic_) {
        // Bullet gives its own gravity to bodies without the disabling flag when they are added or
        // when the world's gravity changes. A body without gravity needs the flag as well as the
        // zero, or the zero would be overwritten.
        r->setFlags(r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(gravity);
    } else {
        r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(btVector3(0, 0, 0));
    }
    // Setting the mass changes only the local inertia; this refreshes the world one that the
    // solver and the torque impulse in Build use.
    r->updateInertiaTensor();
}

// A body's whole unit takes the layer of the body's object, whatever layers the children carrying
// its colliders have.
uint8_t PhysicsWorldImpl::LayerOf(const PhysicsUnit* u) {
    const Component* anchor = u->kind == PhysicsUnit::Kind::Body ? static_cast<Component*>(u->body)
                              : u->members.empty()
                                  ? nullptr
                                  : static_cast<Component*>(u->members[0].collider);
    return anchor ? static_cast<uint8_t>(anchor->gameObject()->layer()) : 0;
}

void PhysicsWorldImpl::AddToWorld(PhysicsUnit* u) {
    if (u->inWorld || !u->object) return;
    // Runs before this unit goes in. GrowBroadphase moves only units marked as in the world, so
    // this one is not added twice. With 2048 proxies in place, the next addition raises the
    // capacity to 4096.
    if (proxyCount >= proxyCapacity) GrowBroadphase();
    // The pointer and the layer have to be set before the object is added, because pairs form
    // during the addition and the filter reads both.
    u->object->setUserPointer(u);
    u->layer = LayerOf(u);
    switch (u->kind) {
        case PhysicsUnit::Kind::Body:
            if (u->members.empty())
                world.addRigidBody(u->rigid, 0, 0);  // nothing to touch with
            else
                world.addRigidBody(u->rigid, kBodySolid, kAllGroups);
            break;
        case PhysicsUnit::Kind::Static:
            world.addCollisionObject(u->object.get(), kStaticSolid, kBodyGroups);
            break;
        case PhysicsUnit::Kind::Trigger:
            // A trigger riding on a body has to meet static colliders and static triggers too,
            // while a trigger standing still needs only things with a body.
            if (u->body)
                world.addCollisionObject(u->object.get(), kBodyTrigger, kAllGroups);
            else
                world.addCollisionObject(u->object.get(), kStaticTrigger, kBodyGroups);
            break;
    }
    // The sweep keeps a proxy's bounds only from its first move: what the rays read.
    world.updateSingleAabb(u->object.get());
    u->inWorld = true;
    ++proxyCount;
}

// Bullet's pairs go with the object, but the reported ones in pairs stay. A unit taken out and put
// back before the touches are collected therefore sends no exit and no second enter, provided it
// still touches.
void PhysicsWorldImpl::RemoveFromWorld(PhysicsUnit* u) {
    if (!u->inWorld) return;
    if (u->rigid)
        world.removeRigidBody(u->rigid);
    else
        world.removeCollisionObject(u->object.get());
    u->inWorld = false;
    --proxyCount;
}

void PhysicsWorldImpl::GrowBroadphase() {
    // Everything out, a sweep twice the size, everything in again: the pairs form anew in it
    // before the step's reports, so no touch seems to end.
    std::vector<PhysicsUnit*> in;
    for (auto& u : units)
        if (u->inWorld) in.push_back(u.get());
    for (PhysicsUnit* u : in) RemoveFromWorld(u);
    proxyCapacity *= 2;
    auto bigger = MakeBroadphase(proxyCapacity);
    // The world must point to the new sweep before the old one is freed by the assignment below,
    // and no object may be inside during the swap, since each holds a proxy of its sweep.
    world.setBroadphase(bigger.get());
    world.getPairCache()->setOverlapFilterCallback(&filter);
    broadphase = std::move(bigger);
    for (PhysicsUnit* u : in) AddToWorld(u);
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorldImpl::Prepare() {
    // A collider off its body's object may have been moved under another body, or out.
    for (Collider* c : colliders) {
        const PhysicsUnit* u = c->unit_;
        if (!u || c->memberIndex_ < 0) continue;
        if (u->kind == PhysicsUnit::Kind::Body && c->gameObject() == u->body->gameObject())
            continue;
        // The version recorded at the last sync is a cheap test: only a collider whose transform
        // has changed since then pays for the walk up the hierarchy.
        if (c->transform()->version() == u->members[static_cast<size_t>(c->memberIndex_)].version)
            continue;
        if (FindOwner(c) != u->body) unplaced.push_back(c);
    }
    // Every queued collider is placed before anything is built, so a body that gains ten colliders
    // at once is built once.
    std::vector<Collider*> work;
    work.swap(unplaced);
    for (Collider* c : work) Resolve(c);
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i]->needsBuild) Build(units[i].get());
    SyncPoses();
}

void PhysicsWorldImpl::SyncPoses() {
    for (auto& owned : units) {
        PhysicsUnit* u = owned.get();
        if (!u->inWorld) continue;
        if (u->layer != LayerOf(u)) {
            // Out and in again: the filter sees the new layer and old pairs go.
            RemoveFromWorld(u);
            AddToWorld(u);
        }
        if (u->kind == PhysicsUnit::Kind::Body) {
            const Rigidbody* rb = u->body;
            const Transform* t = rb->transform();
            bool rebuild = false;
            bool moved = false;
            for (auto& m : u->members) {
                const uint64_t v = m.collider->transform()->version();
                if (v == m.version) continue;
                m.version = v;
                MemberChange change = UpdateMember(u, m, false);
                rebuild |= change == MemberChange::Rebuild;
                moved |= change == MemberChange::Moved;
            }
            // A single shape at the unit's origin has no compound to hold an offset, so a move
            // away from there needs a build. With a compound, moving the child is enough.
            if (rebuild || (moved && !u->compound)) {
                Build(u);
            } else if (moved) {
                // The bounds are left alone for each child and worked out once after the loop.
                for (size_t i = 0; i < u->members.size(); ++i)
                    u->compound->updateChildTransform(static_cast<int>(i), u->members[i].local,
                                                      false);
                u->compound->recalculateLocalAabb();
                u->boundsStale = true;
            }
            if (t->version() != u->anchorVersion) {
                u->anchorVersion = t->version();
                const btQuaternion turn = ToBt(t->rotation());
                // A kinematic body keeps its previous pose as the start of the move, so the
                // step gives it the velocity of that move.
                u->rigid->setWorldTransform(btTransform(turn, ToBt(t->position())));
                u->turnTo = turn;
                u->boundsStale = true;
                if (!rb->kinematic_) {
                    const btTransform& pose = u->rigid->getWorldTransform();
                    u->rigid->setInterpolationWorldTransform(pose);
                    u->rigid->activate();
                }
            }
            // Noted before the step: a body that falls asleep during it has still moved, and
            // WriteBack needs to know.
            u->awake = u->rigid->isActive();
            if (!rb->kinematic_) {
                // The solver changes the velocities during the step, so the speed of the impact is
                // kept here for PointVelocity.
                u->stepLinear = u->rigid->getLinearVelocity();
                u->stepAngular = u->rigid->getAngularVelocity();
            }
        } else {
            PhysicsMember& m = u->members[0];
            const Transform* ct = m.collider->transform();
            const uint64_t v = ct->version();
            if (v == m.version) continue;
            m.version = v;
            MemberChange change = UpdateMember(u, m, false);
            if (change == MemberChange::Rebuild ||
                (change == MemberChange::Moved && !u->compound)) {
                Build(u);
                continue;
            }
            // The unit has one member, hence child 0. The flag has the compound refresh its local
            // bounds at once.
            if (change == MemberChange::Moved) {
                u->compound->updateChildTransform(0, m.local, true);
            }
            u->object->setWorldTransform(PoseOf(ct));
            if (u->object->isActive())
                u->boundsStale = true;
            else
                world.updateSingleAabb(u->object.get());
        }
    }
}

void PhysicsWorldImpl::WriteBack() {
    written.clear();
    auto write = [](PhysicsUnit* u) {
        const btTransform& tr = u->rigid->getWorldTransform();
        Transform* t = u->body->transform();
        t->SetPositionAndRotation(ToVec(tr.getOrigin()), ToQuat(tr.getRotation()));
        u->anchorVersion = t->version();  // our own write is not a teleport
    };
    for (auto& owned : units) {
        PhysicsUnit* u = owned.get();
        // Kinematic bodies are left out because their pose flows the other way, from the transform
        // to Bullet.
        if (u->kind != PhysicsUnit::Kind::Body || !u->inWorld || u->body->kinematic_) continue;
        // Covers a body that was awake before the step as well as one woken during it. One that
        // slept throughout has not moved.
        if (!u->awake && !u->rigid->isActive()) continue;
        write(u);
        written.push_back(u);
    }
    // A dynamic body below another one keeps its own pose: write it again where the write of
    // a body above moved it, asleep or not (a sleeping one was not written above).
    for (int pass = 0; pass < 8 && !written.empty(); ++pass) {
        // Writing a parent body drags the transforms below it along, which shows as a version
        // other than the one last recorded. If children come before parents in units, each pass
        // may settle just one level, hence the repeats; a pass that finds nothing ends them.
        bool again = false;
        for (auto& owned : units) {
            PhysicsUnit* u = owned.get();
            if (u->kind != PhysicsUnit::Kind::Body || !u->inWorld || u->body->kinematic_ ||
                u->body->transform()->version() == u->anchorVersion)
                continue;
            if (std::find(written.begin(), written.end(), u) == written.end()) written.push_back(u);
            write(u);
            again = true;
        }
        if (!again) break;
    }
    // Our own writes also moved the colliders' transforms. Recording their versions keeps Prepare
    // and SyncPoses from taking this for a change made from outside.
    for (PhysicsUnit* u : written)
        for (auto& m : u->members) m.version = m.collider->transform()->version();
}

// Bullet calls this at the start of a step, before the solver runs, so the velocities set there
// are already in place when kinematic bodies push others.
void PhysicsStepWorld::saveKinematicState(btScalar dt) {
    impl_->SaveKinematicState(dt);
}

void PhysicsStepWorld::updateAabbs() {
    impl_->UpdateBounds();
}

void PhysicsWorldImpl::UpdateBounds() {
    for (auto& owned : units) {
        PhysicsUnit* u = owned.get();
        if (!u->inWorld) continue;
        const bool dynamic = u->kind == PhysicsUnit::Kind::Body && !u->body->kinematic_;
        if (dynamic ? u->object->isActive() : u->boundsStale)
            world.updateSingleAabb(u->object.get());
        u->boundsStale = false;
    }
}

void PhysicsWorldImpl::SaveKinematicState(float dt) {
    // Written this way round so that NaN is refused along with zero and negative times, since dt
    // is a divisor below.
    if (!(dt > 0)) return;
    for (auto& owned : units) {
        PhysicsUnit* u = owned.get();
        if (u->kind != PhysicsUnit::Kind::Body || !u->inWorld || !u->body->kinematic_) continue;
        btRigidBody* r = u->rigid;
        const btTransform& to = r->getWorldTransform();
        const btTransform& from = r->getInterpolationWorldTransform();
        // Exact comparison is enough, because both sides are copies of the same values while
        // nothing has moved. The turns are kept as quaternions for this, so none has to be drawn
        // from a matrix.
        if (to.getOrigin() == from.getOrigin() && u->turnTo == u->turnFrom) {
            // Still: no velocity, and nothing to work out while it stays so.
            if (u->kinematicMoving) {
                r->setLinearVelocity(btVector3(0, 0, 0));
                r->setAngularVelocity(btVector3(0, 0, 0));
                r->setInterpolationLinearVelocity(btVector3(0, 0, 0));
                r->setInterpolationAngularVelocity(btVector3(0, 0, 0));
                u->kinematicMoving = false;
            }
            continue;
        }
        // A move of 0.1 units in a step of 0.02 s gives a velocity of 5.
        const btVector3 linear = (to.getOrigin() - from.getOrigin()) / dt;
        // The step's turn in world space, the short way round, as an axis times a rate.
        btQuaternion step = u->turnTo * u->turnFrom.inverse();
        if (step.w() < 0) step = -step;
        const btVector3 axis(step.x(), step.y(), step.z());
        const float sine = axis.length();
        // The angle is twice the arctangent of sine over w, and dividing by sine makes the axis a
        // unit vector. A quarter turn in 0.02 s has sine and w both near 0.707, hence an angle of
        // 1.571 and a rate of about 78.5 radians a second.
        const btVector3 angular = sine > SIMD_EPSILON
                                      ? axis * (2 * std::atan2(sine, step.w()) / (sine * dt))
                                      : btVector3(0, 0, 0);
        r->setLinearVelocity(linear);
        r->setAngularVelocity(angular);
        r->setInterpolationLinearVelocity(linear);
        r->setInterpolationAngularVelocity(angular);
        // The end of this move becomes the start of the next, so a body that is not moved again is
        // still in the following step.
        r->setInterpolationWorldTransform(to);
        u->turnFrom = u->turnTo;
        u->kinematicMoving = true;
    }
}

void PhysicsWorldImpl::Step(float dt) {
    Prepare();
    // With 0 as the number of substeps Bullet takes a single step of exactly dt, instead of
    // dividing time into fixed steps and interpolating between them.
    world.stepSimulation(dt, 0, dt);
    WriteBack();
    FindTouches();
    std::vector<Event> events;
    DiffPairs(events);
    Dispatch(events);
}

// ---- contacts -------------------------------------------------------------------------------

void PhysicsWorldImpl::FindTouches() {
    touches.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        int best = -1;
        // The deepest contact below the touch distance decides which colliders the manifold stands
        // for, so a manifold yields one touch at most. Contacts at 0.01 or beyond do not count.
        float bestDistance = kTouchDistance;
        for (int j = 0; j < count; ++j) {
            const float d = m->getContactPoint(j).getDistance();
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& p = m->getContactPoint(best);
        Collider* c0 = MemberAt(UnitOf(m->getBody0()), p.m_index0);
        Collider* c1 = MemberAt(UnitOf(m->getBody1()), p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        // The collider with the lower id is always side a, so a pair looks the same on each step
        // however Bullet orders its bodies. The flag remembers the order for the sign of the
        // normal.
        const bool zeroFirst = c0->id_ < c1->id_;
        touches.push_back(
            {PairKey(c0->id_, c1->id_), zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, m, zeroFirst});
    }
    btBroadphasePairArray& overlaps = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < overlaps.size(); ++i) {
        const btBroadphasePair& p = overlaps[i];
        if (p.m_internalInfo1 != &kTouchingMark) continue;
        Collider* c0 =
            MemberAt(UnitOf(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)), 0);
        Collider* c1 =
            MemberAt(UnitOf(static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)), 0);
        if (!c0 || !c1 || c0 == c1) continue;
        const bool zeroFirst = c0->id_ < c1->id_;
        touches.push_back({PairKey(c0->id_, c1->id_), zeroFirst ? c0 : c1, zeroFirst ? c1 : c0,
                           nullptr, zeroFirst});
    }
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Two colliders may share several manifolds. One touch per key remains, and FillContacts then
    // reads only that touch's manifold.
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
}

// Walks two lists sorted by key side by side. With old pairs 3 and 7 and touches 7 and 9, pair 3
// has ended, 7 goes on unchanged and 9 is new. Only triggers report an end; a solid pair is
// dropped in silence.
void PhysicsWorldImpl::DiffPairs(std::vector<Event>& events) {
    nextPairs.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < pairs.size() || j < touches.size()) {
        if (j == touches.size() || (i < pairs.size() && pairs[i].key < touches[j].key)) {
            const Pair& p = pairs[i++];
            if (p.trigger && p.told) {
                Event e{EventKind::TriggerExit, p.key, p.serial, p.told, p.a, p.b, {}, {}};
                events.push_back(std::move(e));
            }
        } else if (i == pairs.size() || touches[j].key < pairs[i].key) {
            const Touch& t = touches[j++];
            const bool trigger = t.a->trigger_ || t.b->trigger_;
            // The serial tells this touch from an earlier or later one between the same two
            // colliders, which would have the same key. No side has been told of it yet, hence the
            // 0.
            Pair p{t.key, t.a, t.b, nextSerial++, trigger, 0};
            if (nextSerial == 0) nextSerial = 1;
            nextPairs.push_back(p);
            Event e{trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                    p.key,
                    p.serial,
                    0,
                    t.a,
                    t.b,
                    {},
                    {}};
            if (!trigger) FillContacts(t, e);
            events.push_back(std::move(e));
        } else {
            nextPairs.push_back(pairs[i]);
            ++i;
            ++j;
        }
    }
    // The new list must be in place before Dispatch, because DeliverSide looks up its pairs there.
    // The old list stays behind only as storage for the next step.
    pairs.swap(nextPairs);
}

// The body's linear velocity plus what its spin adds at the point: a spin of 2 about y adds (0, 0,
// -2) one unit along x from the centre. A collider without a body counts as still.
Vec3 PhysicsWorldImpl::PointVelocity(const Collider* c, const btVector3& point) const {
    const Rigidbody* rb = BodyOf(c);
    if (!rb || !rb->unit_ || !rb->unit_->rigid) return Vec3(0);
    const PhysicsUnit* bu = rb->unit_;
    const btRigidBody* r = bu->rigid;
    // A kinematic body's velocity is the one of this step's move; a dynamic one's is taken
    // from before the step, as the contact found it.
    const btVector3 lin = rb->kinematic_ ? r->getLinearVelocity() : bu->stepLinear;
    const btVector3 ang = rb->kinematic_ ? r->getAngularVelocity() : bu->stepAngular;
    return ToVec(lin + ang.cross(point - r->getCenterOfMassPosition()));
}

// Needs a touch with a manifold. Touches found through the mark have none, and DiffPairs calls
// this only for pairs without a trigger.
void PhysicsWorldImpl::FillContacts(const Touch& t, Event& e) {
    const btPersistentManifold* m = t.manifold;
    const int count = m->getNumContacts();
    for (int j = 0; j < count; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        if (p.getDistance() >= kTouchDistance) continue;
        const btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        // Bullet's normal points from body 1 towards body 0.
        const btVector3 n = t.aIsBody0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        // Taken once, at the first contact that counts, as the velocity of b seen from a. If b
        // falls at 3 onto a resting a, this holds (0, -3, 0), and DeliverSide negates it for b.
        if (e.contacts.empty())
            e.relativeVelocity = PointVelocity(t.b, mid) - PointVelocity(t.a, mid);
        e.contacts.push_back({ToVec(mid), ToVec(n), p.getDistance(), t.a, t.b});
    }
}

PhysicsWorldImpl::Pair* PhysicsWorldImpl::FindPair(uint64_t key) {
    // The binary search relies on pairs being sorted by key, which DiffPairs and PurgePairs keep
    // up. The pointer returned is good only until pairs changes, so it must not be held across a
    // hook.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return (it != pairs.end() && it->key == key) ? &*it : nullptr;
}

// Drops every pair of a collider that is leaving, so no bare pointer to it remains in pairs. An
// enter still waiting in a running Dispatch then no longer finds its pair and is skipped.
void PhysicsWorldImpl::PurgePairs(Collider* c, std::vector<Event>& exits) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->a != c && it->b != c) {
            ++it;
            continue;
        }
        if (it->trigger && it->told) {
            Event e{EventKind::TriggerExit, it->key, it->serial, it->told, it->a, it->b, {}, {}};
            exits.push_back(std::move(e));
        }
        it = pairs.erase(it);
    }
}

void PhysicsWorldImpl::Dispatch(std::vector<Event>& events) {
    // The list belongs to the caller, so a hook that removes a collider starts a nested dispatch
    // with its own list and leaves this one intact.
    for (Event& e : events) {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
}

void PhysicsWorldImpl::DeliverSide(Event& e, bool sideA) {
    const Weak<Collider>& selfRef = sideA ? e.a : e.b;
    const Weak<Collider>& otherRef = sideA ? e.b : e.a;
    Collider* self = selfRef.get();
    if (!self || !otherRef) return;
    // Each side has one bit in told: 1 for a, 2 for b. If only a heard of the enter, told is 1 and
    // the exit goes to a alone.
    const uint8_t bit = sideA ? 1 : 2;
    if (e.kind == EventKind::TriggerExit) {
        if (!(e.told & bit)) return;
    } else {
        Pair* p = FindPair(e.key);
        if (!p || p->serial != e.serial) return;
        // Set before the hooks run: should one of them remove a collider, PurgePairs already sees
        // that this side knows of the touch and prepares its exit.
        p->told |= bit;
    }
    // Still worth telling: the other collider lives and, for an enter, the touch has not been
    // ended by an earlier hook.
    auto live = [&]() -> Collider* {
        Collider* other = otherRef.get();
        if (!other) return nullptr;
        if (e.kind != EventKind::TriggerExit) {
            Pair* p = FindPair(e.key);
            if (!p || p->serial != e.serial) return nullptr;
        }
        return other;
    };

    // The report goes to the collider's own object and then to its body's object, if that is
    // another one. The second is held weakly, because the hooks on the first may destroy it.
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = BodyOf(self); rb && rb->gameObject() != targets[0])
        targets[1] = rb->gameObject();
    Weak<GameObject> second(targets[1]);

    std::vector<ContactPoint> contacts;
    Vec3 relative(0);
    if (e.kind == EventKind::CollisionEnter) {
        // A copy, since both sides share the event: side b sees the normals reversed and the two
        // colliders swapped.
        contacts = e.contacts;
        relative = sideA ? e.relativeVelocity : -e.relativeVelocity;
        if (!sideA)
            for (auto& cp : contacts) {
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
            }
    }

    for (int k = 0; k < 2; ++k) {
        GameObject* go = k == 0 ? targets[0] : second.get();
        if (k == 0 && !selfRef) return;
        if (!go) continue;
        ForEachEnabled(go, [&](Component& comp) {
            Collider* other = live();
            if (!other) return false;
            // A hook that throws a standard exception is logged and the remaining components still
            // get their report.
            try {
                switch (e.kind) {
                    case EventKind::CollisionEnter:
                        comp.OnCollisionEnter(Collision(other, BodyOf(other), relative, contacts));
                        break;
                    case EventKind::TriggerEnter:
                        comp.OnTriggerEnter(*other);
                        break;
                    case EventKind::TriggerExit:
                        comp.OnTriggerExit(*other);
                        break;
                }
            } catch (const std::exception& ex) {
                Log::Exception(std::string("physics report: ") + ex.what());
            }
            return true;
        });
    }
}

// ---- queries --------------------------------------------------------------------------------

bool PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                               RaycastHit* hit, bool hitTriggers) {
    const float len = glm::length(direction);
    // The negated comparisons refuse NaN as well as a direction without length or a distance that
    // is not positive.
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    // Brings in changes made since the last step, so the ray meets colliders where their
    // transforms are now. The bounds follow, because SyncPoses only marks some of them as stale.
    Prepare();
    world.updateAabbs();
    const btVector3 from = ToBt(origin);
    // The direction is normalised first, so its length does not matter and a hit fraction times
    // reach is a distance: 0.2 of a reach of 50 is 10.
    const btVector3 to = ToBt(origin + direction / len * reach);

    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        Closest(const btVector3& a, const btVector3& b, bool t)
            : ClosestRayResultCallback(a, b), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!triggers && !o->hasContactResponse()) return false;
            // The broadphase hands over every proxy: only those whose bounds the ray reaches
            // before the nearest hit so far get the exact test.
            float enter = 0, leave = m_closestHitFraction;
            // Clips the ray against the bounds axis by axis, with enter and leave as fractions of
            // its length. Once enter passes leave, the ray misses the box or reaches it only
            // behind the nearest hit.
            const btVector3 along = m_rayToWorld - m_rayFromWorld;
            for (int i = 0; i < 3; ++i) {
                const float lo = proxy->m_aabbMin[i] - m_rayFromWorld[i];
                const float hi = proxy->m_aabbMax[i] - m_rayFromWorld[i];
                // Along this axis the ray does not advance, so it must start between the two
                // faces; this also avoids dividing by almost zero.
                if (std::abs(along[i]) < 1e-12f) {
                    if (lo > 0 || hi < 0) return false;
                    continue;
                }
                float t0 = lo / along[i], t1 = hi / along[i];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                if (enter > leave) return false;
            }
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // Bullet reports a hit here only if it is no farther than the best so far, so the
            // child kept at the end belongs to the nearest one. A shape outside a compound gives
            // -1, which MemberAt accepts for a single member.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
        bool triggers;
        int child = -1;
    } cb(from, to, hitTriggers);
    // Our groups: the ray passes as something with a body, so statics answer too.
    cb.m_collisionFilterGroup = kBodySolid;
    cb.m_collisionFilterMask = kAllGroups;
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = MemberAt(UnitOf(cb.m_collisionObject), cb.child);
    if (!c) return false;
    if (hit) {
        hit->point = ToVec(cb.m_hitPointWorld);
        hit->normal = ToVec(cb.m_hitNormalWorld.normalized());
        hit->distance = cb.m_closestHitFraction * reach;
        hit->collider = c;
        hit->rigidbody = BodyOf(c);
    }
    return true;
}

void PhysicsWorldImpl::IgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warning("Physics: layers " + std::to_string(a) + " and " + std::to_string(b) +
                     " are not both in 0..31; ignored");
        return;
    }
    if (LayersIgnored(a, b) == ignore) return;
    const uint32_t ba = 1u << a, bb = 1u << b;
    // Both directions are stored: for layers 3 and 5, bit 5 in entry 3 and bit 3 in entry 5. The
    // filter reads just one of them, so they must not drift apart.
    filter.ignored[a] = ignore ? filter.ignored[a] | bb : filter.ignored[a] & ~bb;
    filter.ignored[b] = ignore ? filter.ignored[b] | ba : filter.ignored[b] & ~ba;
    // Pairs already formed are filtered only when they form again.
    for (auto& u : units)
        if (u->inWorld && (u->layer == a || u->layer == b)) {
            // Units on either layer form their pairs afresh under the new table. A trigger touch
            // that is now ignored ends in the next step and reports its exit then.
            RemoveFromWorld(u.get());
            AddToWorld(u.get());
        }
}

bool PhysicsWorldImpl::LayersIgnored(int a, int b) const {
    // A layer out of range counts as not ignored; the check also keeps the index and the shift
    // within bounds.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (filter.ignored[a] >> b) & 1u;
}

void PhysicsWorldImpl::SetGravity(const Vec3& g) {
    gravity = ToBt(g);
    world.setGravity(gravity);
    // Bullet hands the new gravity only to bodies that are awake. Sleeping ones get it here and
    // are woken, so that a pile at rest responds to the change.
    for (Rigidbody* rb : bodies) {
        PhysicsUnit* u = rb->unit_;
        if (!u || !u->rigid || rb->kinematic_ || !rb->useGravity_) continue;
        u->rigid->setGravity(gravity);
        u->rigid->activate();
    }
}

}  // namespace engine
