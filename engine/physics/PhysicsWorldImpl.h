#pragma once
// The Bullet side of the physics world; private to engine/physics.
//
// Colliders are gathered into units, one Bullet collision object each: a body with its solid
// colliders as children of one compound shape, or a single static collider, or a single trigger
// collider (a no-response object that follows its own transform). Contact bookkeeping is keyed by
// collider pairs, so rebuilding a unit does not restart a touch.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class Component;
class PhysicsWorld;
class GameObject;
class Rigidbody;
class Transform;

// A collider's share of its unit.
struct PhysicsMember {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // in the unit's space
    Vec3 scale{1, 1, 1};                             // the lossy scale the shape was built for
    uint64_t version = ~uint64_t(0);                 // collider transform version last applied
};

struct PhysicsWorldImpl;

struct PhysicsUnit {
    enum class Kind : uint8_t { Body, Static, Trigger };
    Kind kind = Kind::Static;
    Rigidbody* body = nullptr;  // Body: its body; Trigger: the body it belongs to, if any
    std::vector<PhysicsMember> members;
    std::unique_ptr<btCompoundShape> compound;      // null when the one member is used directly
    std::unique_ptr<btCollisionShape> placeholder;  // a body without solid colliders
    std::unique_ptr<btCollisionObject> object;      // a btRigidBody for Body units
    btRigidBody* rigid = nullptr;
    size_t slot = 0;
    uint8_t layer = 0;                      // its anchor object's layer when it entered the world
    uint64_t anchorVersion = ~uint64_t(0);  // Body: body transform version last applied
    bool needsBuild = true;
    bool inWorld = false;
    bool awake = false;  // a dynamic body was awake going into the step
    // A dynamic body's velocities before the step, for the reports.
    btVector3 stepLinear{0, 0, 0};
    btVector3 stepAngular{0, 0, 0};
    // A kinematic body's turn where its move starts (at the last step) and where it is now,
    // kept beside Bullet's matrices so the step's velocity needs no matrix taken apart.
    btQuaternion turnFrom = btQuaternion::getIdentity();
    btQuaternion turnTo = btQuaternion::getIdentity();
    bool kinematicMoving = false;  // the last step gave it a velocity
    bool boundsStale = false;      // moved by us since its bounds were last refreshed
};

// The dynamics world with the kinematic bodies' step velocities worked out from our own poses,
// and their bounds refreshed, only for those that moved: a kinematic body that stands still
// costs nothing.
class PhysicsStepWorld : public btDiscreteDynamicsWorld {
public:
    PhysicsStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* config,
                     PhysicsWorldImpl* impl)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), impl_(impl) {}

    // Bounds of awake dynamic bodies, and of the others where we moved them.
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar dt) override;
    // No body here sweeps (none has a continuous-collision threshold), so there are no
    // predictive contacts to make: the base would still predict every awake body's motion.
    void createPredictiveContacts(btScalar) override {}

private:
    PhysicsWorldImpl* impl_;
};

// Keeps pairs apart that must never meet: a body's own colliders, static with static, and
// layers set to ignore each other.
struct PhysicsPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    uint32_t ignored[32] = {};  // bit b of ignored[a]: layers a and b never meet
};

// The contact solver with room made at once for a busy moment's contacts: growing its pools
// would land in the busiest step.
struct PhysicsSolver : btSequentialImpulseConstraintSolver {
    PhysicsSolver();
};

struct PhysicsWorldImpl {
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    // Registration, from the components.
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void ShapeChanged(Collider* collider);
    void BodyModeChanged(Rigidbody* body);

    void Step(float dt);
    // Places, builds and moves everything to where the transforms say, without stepping.
    void Prepare();
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                 struct RaycastHit* hit, bool hitTriggers);
    void SetGravity(const Vec3& g);
    void IgnoreLayers(int a, int b, bool ignore);
    bool LayersIgnored(int a, int b) const;
    static uint8_t LayerOf(const PhysicsUnit* u);

    Rigidbody* BodyOf(const Collider* c) const;
    static Rigidbody* FindOwner(const Collider* c);

    // Placement and building.
    void Resolve(Collider* c);
    void Detach(Collider* c);
    PhysicsUnit* NewUnit(PhysicsUnit::Kind kind);
    void DestroyUnit(PhysicsUnit* u);
    void Build(PhysicsUnit* u);
    void RemoveFromWorld(PhysicsUnit* u);
    void AddToWorld(PhysicsUnit* u);
    void ApplyBodyMode(PhysicsUnit* u);
    void GrowBroadphase();
    void SyncPoses();
    // From the step: each kinematic body's velocity is the one of its move since the last.
    void SaveKinematicState(float dt);
    void UpdateBounds();
    void WriteBack();
    enum class MemberChange : uint8_t { Same, Moved, Rebuild };
    // Recomputes where a member sits in its unit; `force` takes the new values as built.
    MemberChange UpdateMember(PhysicsUnit* u, PhysicsMember& m, bool force);

    // Contacts.
    struct Pair {
        uint64_t key;
        Collider* a;  // lower id
        Collider* b;
        uint32_t serial;
        bool trigger;
        uint8_t told;  // sides told of the enter: 1 = a, 2 = b
    };
    struct Touch {
        uint64_t key;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;
        bool aIsBody0;
    };
    enum class EventKind : uint8_t { CollisionEnter, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        uint64_t key;
        uint32_t serial;
        uint8_t told;  // exits: the sides to tell
        Weak<Collider> a, b;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 relativeVelocity{0, 0, 0};      // b's minus a's
    };
    void FindTouches();
    void DiffPairs(std::vector<Event>& events);
    void FillContacts(const Touch& t, Event& e);
    void Dispatch(std::vector<Event>& events);
    void DeliverSide(Event& e, bool sideA);
    Pair* FindPair(uint64_t key);
    void PurgePairs(Collider* c, std::vector<Event>& exits);
    Vec3 PointVelocity(const Collider* c, const btVector3& point) const;

    PhysicsWorld* owner = nullptr;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    // Sweep and prune: a pair is looked at only when the bounds' ends pass one another, so many
    // bodies moved a little each step cost a few swaps, and a pair the layers ignore is dropped
    // once when it forms rather than found again every step. It holds a fixed count of proxies;
    // GrowBroadphase moves everything to one twice the size.
    std::unique_ptr<btBroadphaseInterface> broadphase;
    int proxyCapacity = 0;
    int proxyCount = 0;
    PhysicsSolver solver;
    PhysicsStepWorld world;
    PhysicsPairFilter filter;
    btVector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<PhysicsUnit>> units;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> unplaced;  // to be placed (again) at the next step; may repeat
    uint32_t nextColliderId = 1;
    uint32_t nextSerial = 1;

    std::vector<Pair> pairs;  // sorted by key
    std::vector<Pair> nextPairs;
    std::vector<Touch> touches;
    std::vector<PhysicsUnit*> written;
};

}  // namespace engine
