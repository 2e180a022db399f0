#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct LayerTable {
    std::array<std::string, PhysicsWorld::kMaxLayers> names{"Default"};
    int count = 1;
};

LayerTable& Layers() {
    static LayerTable table;
    return table;
}

// Places the shape where the binding's last synchronised Transform puts it. With `turnedOrResized`
// false only the position changed, so the offset of the shape's centre and the turn are kept.
void PlaceShape(ColliderBinding& binding, bool turnedOrResized) {
    if (turnedOrResized) {
        binding.centerOffset = binding.rotation * Scale(binding.scale, binding.center);
        binding.pose.setRotation(ToBullet(binding.rotation));
    }
    binding.pose.setOrigin(ToBullet(binding.position + binding.centerOffset));
}

// Equal bits, not merely equal values: what was worked out from them can then be kept as it is.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A kinematic jump shorter than this keeps its start and end shapes overlapping, so the step's own
// overlap test already meets whatever lies between; longer jumps are swept.
float SweepThreshold(const ColliderShape& shape) {
    if (shape.kind == ColliderShape::Kind::Box) {
        return std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
    }
    return shape.radius;
}

template <typename T>
void SwapRemove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Destruction is deferred to the end of the frame; an object on its way out gets no more contacts.
bool Doomed(const GameObject& object) {
    for (const GameObject* node = &object; node; node = node->Parent()) {
        if (node->IsDestroyRequested()) return true;
    }
    return false;
}

// The radius of a ball about the shape's origin that holds all of it, margin included, however
// it turns.
btScalar ReachOf(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<const btSphereShape&>(shape).getRadius();
    case BOX_SHAPE_PROXYTYPE:
        return static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin().length();
    default: {
        btVector3 center;
        btScalar radius = 0;
        shape.getBoundingSphere(center, radius);
        return center.length() + radius;
    }
    }
}

// Bullet's cast moves the swept shape's origin along a straight segment, turns it about one axis
// by at most the angle between its start and end, and reports a hit only within a thousandth of
// touching. So whatever lies clearly out of the shape's reach along that path is a miss without
// running the cast: most candidates of a jump through a crowd are merely inside its bounding box.
// Two tests: the shape's bounding ball along the path, and for a box, the box itself seen from its
// half-way turn, grown by what the turn can move its corners.
class SweptReach {
public:
    SweptReach(const btTransform& from, const btTransform& to, const btCollisionShape& shape)
        : start(from.getOrigin()), path(to.getOrigin() - from.getOrigin()), reach(ReachOf(shape)) {
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return;
        const btQuaternion first = from.getRotation();
        const btQuaternion last = first.nearest(to.getRotation());
        const btScalar turn = 2 * btAcos(btMin(btFabs(first.dot(last)), btScalar(1)));
        const btQuaternion halfWay = (first + last).normalized();
        box = true;
        halfWayBasis = btMatrix3x3(halfWay).transpose();
        localPath = halfWayBasis * path;
        // Half way, the turn is at most half the angle either side; a corner moves at most that
        // arc. A hundredth of a radian more covers the rounding of the angle.
        halfExtents = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() +
                      btVector3(1, 1, 1) * ((turn / 2 + 0.01f) * reach);
    }

    bool MayReach(const btCollisionObject& object) const {
        const btVector3& center = object.getWorldTransform().getOrigin();
        const btScalar otherReach = ReachOf(*object.getCollisionShape());
        const btScalar length2 = path.length2();
        const btScalar along =
            length2 > 0 ? btClamped((center - start).dot(path) / length2, btScalar(0), btScalar(1)) : 0;
        const btScalar limit = reach + otherReach + kSlack;
        if ((start + path * along - center).length2() > limit * limit) return false;
        if (!box) return true;
        // The other's ball, seen from the box, runs back along the path; a box axis it stays wholly
        // beyond keeps them apart.
        const btVector3 local = halfWayBasis * (center - start);
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar nearEnd = btMin(local[axis], local[axis] - localPath[axis]);
            const btScalar farEnd = btMax(local[axis], local[axis] - localPath[axis]);
            const btScalar extent = halfExtents[axis] + otherReach + kSlack;
            if (nearEnd > extent || farEnd < -extent) return false;
        }
        return true;
    }

private:
    // Far more than the cast's own tolerance and its rounding.
    static constexpr btScalar kSlack = 0.05f;

    btVector3 start;
    btVector3 path;
    btScalar reach;
    bool box = false;
    btMatrix3x3 halfWayBasis;  // world to the box's frame half way
    btVector3 localPath;
    btVector3 halfExtents;  // grown by the turn
};

// Lists every trigger or solid a kinematic collider passes on its way.
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const PhysicsProxy& mover, const SweptReach& sweep, int group, int mask, std::vector<Collider*>& hits)
        : mover(mover), sweep(sweep), hits(hits) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* other = ProxyOf(&object);
        // Solids meeting solids are the solver's business; a sweep only looks for trigger passes.
        return other && CanTouch(mover, *other) && (mover.trigger || other->trigger) && sweep.MayReach(object);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        const PhysicsProxy* other = ProxyOf(result.m_hitCollisionObject);
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (Collider* collider = other ? other->Resolve(part) : nullptr) hits.push_back(collider);
        return m_closestHitFraction;  // unchanged, so every hit along the way is reported
    }

private:
    const PhysicsProxy& mover;
    const SweptReach& sweep;
    std::vector<Collider*>& hits;
};

// Collects colliders whose shapes reach into the probe; layers and duplicates are sorted out after.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probe, uint32_t layerMask, std::vector<Collider*>& hits)
        : probe(probe), layerMask(layerMask), hits(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsProxy* other = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return other && (other->parts || (layerMask >> other->layer & 1u));
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                             const btCollisionObjectWrapper* second, int, int secondIndex) override {
        if (point.getDistance() > 0) return 0;  // a near miss
        const bool probeFirst = first->getCollisionObject() == &probe;
        const PhysicsProxy* other = ProxyOf((probeFirst ? second : first)->getCollisionObject());
        if (Collider* collider = other ? other->Resolve(probeFirst ? secondIndex : firstIndex) : nullptr) {
            hits.push_back(collider);
        }
        return 0;
    }

private:
    const btCollisionObject& probe;
    uint32_t layerMask;
    std::vector<Collider*>& hits;
};

}  // namespace

// --- the service ---------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.FindService<PhysicsWorld>()) return *world;
    return engine.AddService<PhysicsWorld>(engine);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine(engine), bullet(std::make_unique<BulletWorld>()) {
    layerRows.fill(~0u);
    engine.SetPhysicsStep([this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys its scenes before its services, so this is normally empty. Whatever is
    // left is taken out of Bullet before Bullet goes.
    while (!bodies.empty()) LeaveBody(*bodies.back());
    while (!colliders.empty()) LeaveCollider(*colliders.back());
    for (Collider* collider : pendingColliders) {
        if (collider) collider->binding->membership = Membership::Out;
    }
    for (Rigidbody* body : pendingBodies) {
        if (body) body->binding->membership = Membership::Out;
    }
}

std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(bullet->World().getNumCollisionObjects());
}

// --- layers --------------------------------------------------------------------------------------

int PhysicsWorld::LayerNamed(std::string_view name) {
    LayerTable& table = Layers();
    for (int i = 0; i < table.count; ++i) {
        if (table.names[i] == name) return i;
    }
    if (table.count == kMaxLayers) {
        Log::Error("physics: no room for layer '{}', all {} are named; it is Default", name, kMaxLayers);
        return 0;
    }
    table.names[table.count] = std::string(name);
    return table.count++;
}

std::string_view PhysicsWorld::LayerName(int layer) {
    const LayerTable& table = Layers();
    return layer >= 0 && layer < table.count ? std::string_view(table.names[layer]) : std::string_view();
}

int PhysicsWorld::MaskOf(std::string_view name) { return static_cast<int>(1u << LayerNamed(name)); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) {
        Log::Error("physics: no layer pair ({}, {})", a, b);
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    if (collide) {
        layerRows[a] |= 1u << b;
        layerRows[b] |= 1u << a;
    } else {
        layerRows[a] &= ~(1u << b);
        layerRows[b] &= ~(1u << a);
    }
    filtersStale = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    return (layerRows[a] >> b & 1u) != 0;
}

int PhysicsWorld::LayerOf(const GameObject& object) const {
    const int layer = object.Layer();
    return layer >= 0 && layer < kMaxLayers ? layer : 0;
}

// --- membership ----------------------------------------------------------------------------------
// Switching on only enlists: joining waits for the next step or query, when the whole hierarchy is
// on and each collider can find its body. Switching off leaves at once, so nothing is left behind.

void PhysicsWorld::Enlist(Collider& collider) {
    if (!collider.binding) collider.binding = std::make_unique<ColliderBinding>();
    ColliderBinding& binding = *collider.binding;
    if (binding.membership != Membership::Out) return;
    binding.membership = Membership::Pending;
    binding.slot = pendingColliders.size();
    pendingColliders.push_back(&collider);
}

void PhysicsWorld::Withdraw(Collider& collider) {
    if (!collider.binding) return;
    ColliderBinding& binding = *collider.binding;
    if (binding.membership == Membership::Pending) {
        pendingColliders[binding.slot] = nullptr;
        binding.membership = Membership::Out;
    } else if (binding.membership == Membership::In) {
        LeaveCollider(collider);
    }
}

void PhysicsWorld::Enlist(Rigidbody& body) {
    if (!body.binding) body.binding = std::make_unique<BodyBinding>();
    BodyBinding& binding = *body.binding;
    if (binding.membership != Membership::Out) return;
    binding.membership = Membership::Pending;
    binding.slot = pendingBodies.size();
    pendingBodies.push_back(&body);
}

void PhysicsWorld::Withdraw(Rigidbody& body) {
    if (!body.binding) return;
    BodyBinding& binding = *body.binding;
    if (binding.membership == Membership::Pending) {
        pendingBodies[binding.slot] = nullptr;
        binding.membership = Membership::Out;
    } else if (binding.membership == Membership::In) {
        LeaveBody(body);
    }
}

void PhysicsWorld::Flush() {
    if (filtersStale) RefreshFilters();

    for (std::size_t i = 0; i < pendingBodies.size(); ++i) {
        if (Rigidbody* body = pendingBodies[i]) JoinBody(*body);
    }
    pendingBodies.clear();

    // A kind is a field and must be looked at every time; layers and parents change only through
    // their setters, which the engine counts, so most steps skip reading every owner.
    const bool hierarchyEdited = engine.HierarchyEdits() != seenHierarchyEdits;
    seenHierarchyEdits = engine.HierarchyEdits();

    changedBodies.clear();
    for (Rigidbody* body : bodies) {
        if (body->isKinematic != body->joinedAsKinematic || (hierarchyEdited && BodyChanged(*body))) {
            changedBodies.push_back(body);
        }
    }
    for (Rigidbody* body : changedBodies) {
        LeaveBody(*body);
        JoinBody(*body);
    }

    changedColliders.clear();
    for (Collider* collider : colliders) {
        if (collider->isTrigger != collider->joinedAsTrigger || (hierarchyEdited && ColliderChanged(*collider))) {
            changedColliders.push_back(collider);
        }
    }
    for (Collider* collider : changedColliders) {
        LeaveCollider(*collider);
        JoinCollider(*collider);
    }

    // Last, so every body is in place; this includes the colliders a leaving body left behind.
    for (std::size_t i = 0; i < pendingColliders.size(); ++i) {
        if (Collider* collider = pendingColliders[i]) JoinCollider(*collider);
    }
    pendingColliders.clear();
}

bool PhysicsWorld::ColliderChanged(const Collider& collider) const {
    const ColliderBinding& binding = *collider.binding;
    const GameObject& owner = collider.Owner();
    return collider.isTrigger != binding.trigger || LayerOf(owner) != binding.layer || owner.Parent() != binding.parent;
}

bool PhysicsWorld::BodyChanged(const Rigidbody& body) const {
    const BodyBinding& binding = *body.binding;
    return body.isKinematic != binding.kinematic || LayerOf(body.Owner()) != binding.layer;
}

Rigidbody* PhysicsWorld::NearestBody(const GameObject& object) const {
    for (const GameObject* node = &object; node; node = node->Parent()) {
        for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
            auto* body = dynamic_cast<Rigidbody*>(&node->Component(i));
            if (body && body->binding && body->binding->membership == Membership::In) return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::JoinCollider(Collider& collider) {
    ColliderBinding& binding = *collider.binding;
    GameObject& owner = collider.Owner();
    if (LayerOf(owner) != owner.Layer()) {
        Log::Warning("physics: '{}' is on layer {}, outside 0..{}; it collides as Default", owner.Name(), owner.Layer(),
                     kMaxLayers - 1);
    }
    Rigidbody* body = NearestBody(owner);

    binding.membership = Membership::In;
    binding.slot = colliders.size();
    colliders.push_back(&collider);
    binding.serial = nextSerial++;
    binding.body = body;
    binding.layer = LayerOf(owner);
    binding.trigger = collider.isTrigger;
    collider.joinedAsTrigger = collider.isTrigger;
    binding.parent = owner.Parent();
    binding.inCompound = body && !binding.trigger;
    binding.proxy =
        PhysicsProxy{&collider, nullptr, body, binding.layer, binding.trigger, body && !body->binding->kinematic};

    const Transform& transform = collider.GetTransform();
    binding.position = transform.Position();
    binding.rotation = transform.Rotation();
    binding.scale = transform.LossyScale();
    binding.center = collider.center;
    binding.size = collider.ShapeFor(binding.scale);
    binding.shape.Fit(binding.size);
    PlaceShape(binding, true);

    if (body) body->binding->attached.push_back(&collider);
    if (binding.inCompound) {
        AddToCompound(collider);
    } else {
        AddStandalone(collider);
    }
}

void PhysicsWorld::LeaveCollider(Collider& collider) {
    ColliderBinding& binding = *collider.binding;
    if (binding.inCompound) {
        RemoveFromCompound(collider);
    } else {
        bullet->World().removeCollisionObject(binding.object.get());
    }
    if (binding.body) SwapRemove(binding.body->binding->attached, &collider);

    Collider* last = colliders.back();
    colliders[binding.slot] = last;
    last->binding->slot = binding.slot;
    colliders.pop_back();

    binding.membership = Membership::Out;
    binding.body = nullptr;
    binding.inCompound = false;
    binding.serial = 0;
}

void PhysicsWorld::AddFiltered(ColliderBinding& binding) {
    bullet->World().addCollisionObject(binding.object.get(), Group(binding.layer), Mask(binding.layer));
}

void PhysicsWorld::AddStandalone(Collider& collider) {
    ColliderBinding& binding = *collider.binding;
    if (!binding.object) binding.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *binding.object;
    object.setCollisionShape(binding.shape.Get());
    int flags = binding.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (binding.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setUserPointer(&binding.proxy);
    object.setWorldTransform(binding.pose);
    object.setInterpolationWorldTransform(binding.pose);
    // Sleeping keeps Bullet from refreshing bounds that only we move.
    object.forceActivationState(ISLAND_SLEEPING);
    AddFiltered(binding);
}

void PhysicsWorld::AddToCompound(Collider& collider) {
    ColliderBinding& binding = *collider.binding;
    Rigidbody& body = *binding.body;
    BodyBinding& bodyBinding = *body.binding;
    // No child tree: a body has a handful of solid parts at most.
    if (!bodyBinding.compound) bodyBinding.compound = std::make_unique<btCompoundShape>(false, 2);
    if (!bodyBinding.rigid) {
        const btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, bodyBinding.compound.get());
        bodyBinding.rigid = std::make_unique<btRigidBody>(info);
    }
    btRigidBody& rigid = *bodyBinding.rigid;
    const Transform& bodyTransform = body.GetTransform();
    const btTransform bodyPose = ToBullet(bodyTransform.Position(), bodyTransform.Rotation());
    bodyBinding.compound->addChildShape(bodyPose.inverse() * binding.pose, binding.shape.Get());
    bodyBinding.solids.push_back(&collider);

    if (bodyBinding.rigidInWorld) {
        bullet->ForgetPairs(rigid);
        bullet->World().updateSingleAabb(&rigid);
        return;
    }
    ConfigureRigid(body);
    rigid.setUserPointer(&bodyBinding.proxy);
    rigid.setWorldTransform(bodyPose);
    rigid.setInterpolationWorldTransform(bodyPose);
    rigid.setLinearVelocity(bodyBinding.kinematic ? btVector3(0, 0, 0) : ToBullet(body.velocity));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    bullet->World().addRigidBody(&rigid, Group(bodyBinding.layer), Mask(bodyBinding.layer));
    bodyBinding.rigidInWorld = true;
}

void PhysicsWorld::RemoveFromCompound(Collider& collider) {
    BodyBinding& bodyBinding = *collider.binding->body->binding;
    auto& solids = bodyBinding.solids;
    auto it = std::find(solids.begin(), solids.end(), &collider);
    if (it == solids.end()) return;
    const int index = static_cast<int>(it - solids.begin());
    // Bullet moves the last child into the hole; the list follows suit so indices keep matching.
    bodyBinding.compound->removeChildShapeByIndex(index);
    bodyBinding.compound->recalculateLocalAabb();
    *it = solids.back();
    solids.pop_back();

    btRigidBody& rigid = *bodyBinding.rigid;
    if (solids.empty()) {
        bullet->World().removeRigidBody(&rigid);
        bodyBinding.rigidInWorld = false;
    } else {
        // Contact points name children by index, and the indices just moved.
        bullet->ForgetPairs(rigid);
        bullet->World().updateSingleAabb(&rigid);
    }
}

void PhysicsWorld::ConfigureRigid(Rigidbody& body) {
    BodyBinding& binding = *body.binding;
    btRigidBody& rigid = *binding.rigid;
    // No inertia means no turning: contacts push a body but never spin it.
    const btVector3 noInertia(0, 0, 0);
    rigid.setMassProps(binding.kinematic ? 0 : std::max(binding.mass, kSmallestMass), noInertia);
    // After setMassProps, which marks every massless body static.
    int flags =
        rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (binding.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    rigid.setAngularFactor(0);
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(binding.gravity && !binding.kinematic ? ToBullet(kGravity) : btVector3(0, 0, 0));
    rigid.updateInertiaTensor();
    rigid.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::JoinBody(Rigidbody& body) {
    BodyBinding& binding = *body.binding;
    GameObject& owner = body.Owner();
    binding.membership = Membership::In;
    binding.slot = bodies.size();
    bodies.push_back(&body);
    binding.kinematic = body.isKinematic;
    body.joinedAsKinematic = body.isKinematic;
    binding.layer = LayerOf(owner);
    binding.mass = body.mass;
    binding.gravity = body.useGravity;
    binding.proxy = PhysicsProxy{nullptr, &binding.solids, &body, binding.layer, false, !binding.kinematic};
    binding.position = body.GetTransform().Position();
    binding.rotation = body.GetTransform().Rotation();
    binding.sweeping = false;

    // Colliders already in the world below this body now ride on it.
    collidersBelow.clear();
    owner.GetComponentsInChildren(collidersBelow);
    for (Collider* collider : collidersBelow) {
        const ColliderBinding* colliderBinding = collider->binding.get();
        const bool elsewhere = colliderBinding && colliderBinding->membership == Membership::In &&
                               colliderBinding->body != &body;
        if (!elsewhere || NearestBody(collider->Owner()) != &body) continue;
        LeaveCollider(*collider);
        JoinCollider(*collider);
    }
}

void PhysicsWorld::LeaveBody(Rigidbody& body) {
    BodyBinding& binding = *body.binding;
    // Its colliders stay on; they find their new body, or none, at the next join.
    while (!binding.attached.empty()) {
        Collider& collider = *binding.attached.back();
        LeaveCollider(collider);
        Enlist(collider);
    }
    if (binding.rigidInWorld) {
        bullet->World().removeRigidBody(binding.rigid.get());
        binding.rigidInWorld = false;
    }
    Rigidbody* last = bodies.back();
    bodies[binding.slot] = last;
    last->binding->slot = binding.slot;
    bodies.pop_back();
    binding.membership = Membership::Out;
}

void PhysicsWorld::RefreshFilters() {
    filtersStale = false;
    btDiscreteDynamicsWorld& world = bullet->World();
    for (Collider* collider : colliders) {
        ColliderBinding& binding = *collider->binding;
        if (binding.inCompound) continue;
        world.removeCollisionObject(binding.object.get());
        AddFiltered(binding);
    }
    for (Rigidbody* body : bodies) {
        BodyBinding& binding = *body->binding;
        if (!binding.rigidInWorld) continue;
        world.removeRigidBody(binding.rigid.get());
        world.addRigidBody(binding.rigid.get(), Group(binding.layer), Mask(binding.layer));
    }
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    Flush();
    ApplyBodyCommands();
    SyncColliders(true);
    RunSweeps();
    bullet->World().stepSimulation(dt, 0, dt);
    MoveDynamicBodies(dt);
    CollectContacts();
    Deliver();
}

void PhysicsWorld::ApplyBodyCommands() {
    for (Rigidbody* body : bodies) {
        BodyBinding& binding = *body->binding;
        Transform& transform = body->GetTransform();
        binding.sweeping = false;
        if (body->targetPosition) {
            transform.SetPosition(*body->targetPosition);
            binding.sweeping = binding.kinematic;
            body->targetPosition.reset();
        }
        if (body->targetRotation) {
            transform.SetRotation(*body->targetRotation);
            body->targetRotation.reset();
        }
        if (!binding.kinematic) body->velocity += body->pendingVelocityChange;
        body->pendingVelocityChange = {};
        if (body->mass != binding.mass || body->useGravity != binding.gravity) {
            binding.mass = body->mass;
            binding.gravity = body->useGravity;
            if (binding.rigid) ConfigureRigid(*body);
        }
        if (!binding.rigidInWorld) continue;

        btRigidBody& rigid = *binding.rigid;
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        if (binding.kinematic) {
            // Bullet reads the move as the body's velocity, which is how it pushes dynamic bodies.
            rigid.setWorldTransform(ToBullet(position, rotation));
        } else {
            if (position != binding.position || rotation != binding.rotation) {
                const btTransform pose = ToBullet(position, rotation);  // a script moved it
                rigid.setWorldTransform(pose);
                rigid.setInterpolationWorldTransform(pose);
            }
            rigid.setLinearVelocity(ToBullet(body->velocity));
        }
        binding.position = position;
        binding.rotation = rotation;
    }
}

void PhysicsWorld::SyncColliders(bool collectSweeps) {
    compoundsMoved.clear();
    for (Collider* collider : colliders) SyncCollider(*collider, collectSweeps);
    for (Rigidbody* body : compoundsMoved) {
        BodyBinding& binding = *body->binding;
        binding.compound->recalculateLocalAabb();
        bullet->World().updateSingleAabb(binding.rigid.get());
    }
    collidersStale = false;
}

void PhysicsWorld::SyncCollider(Collider& collider, bool collectSweeps) {
    ColliderBinding& binding = *collider.binding;
    const Transform& transform = collider.GetTransform();
    const Vec3 position = transform.Position();
    const Quat rotation = transform.Rotation();
    const Vec3 scale = transform.LossyScale();
    const ColliderShape size = collider.ShapeFor(scale);
    if (position == binding.position && rotation == binding.rotation && scale == binding.scale &&
        collider.center == binding.center && size == binding.size) {
        return;
    }
    if (size != binding.size) {
        binding.shape.Fit(size);
        binding.size = size;
    }
    const bool turnedOrResized = !SameBits(rotation, binding.rotation) || !SameBits(scale, binding.scale) ||
                                 !SameBits(collider.center, binding.center);
    binding.position = position;
    binding.rotation = rotation;
    binding.scale = scale;
    binding.center = collider.center;
    const btTransform previous = binding.pose;
    PlaceShape(binding, turnedOrResized);

    if (collectSweeps && binding.body && binding.body->binding->sweeping &&
        (binding.pose.getOrigin() - previous.getOrigin()).length() > SweepThreshold(size)) {
        binding.sweepFrom = previous;
        sweeps.push_back(&collider);
    }

    if (binding.inCompound) {
        BodyBinding& bodyBinding = *binding.body->binding;
        const auto it = std::find(bodyBinding.solids.begin(), bodyBinding.solids.end(), &collider);
        const int index = static_cast<int>(it - bodyBinding.solids.begin());
        bodyBinding.compound->updateChildTransform(
            index, bodyBinding.rigid->getWorldTransform().inverse() * binding.pose, false);
        if (compoundsMoved.empty() || compoundsMoved.back() != binding.body) compoundsMoved.push_back(binding.body);
    } else {
        binding.object->setWorldTransform(binding.pose);
        bullet->World().updateSingleAabb(binding.object.get());
    }
}

void PhysicsWorld::RunSweeps() {
    for (Collider* collider : sweeps) {
        const ColliderBinding& binding = *collider->binding;
        sweepHits.clear();
        const SweptReach reach(binding.sweepFrom, binding.pose, *binding.shape.Get());
        SweepCallback callback(binding.proxy, reach, Group(binding.layer), Mask(binding.layer), sweepHits);
        bullet->World().convexSweepTest(binding.shape.Get(), binding.sweepFrom, binding.pose, callback);
        for (Collider* other : sweepHits) sweptPairs.push_back({collider, other});
    }
    sweeps.clear();
}

void PhysicsWorld::MoveDynamicBodies(float dt) {
    for (Rigidbody* body : bodies) {
        BodyBinding& binding = *body->binding;
        if (binding.kinematic) continue;
        Transform& transform = body->GetTransform();
        if (binding.rigidInWorld) {
            // Only the position: its rotation is whatever the Transform says.
            body->velocity = FromBullet(binding.rigid->getLinearVelocity());
            transform.SetPosition(FromBullet(binding.rigid->getWorldTransform().getOrigin()));
            binding.position = transform.Position();
            binding.rotation = transform.Rotation();
        } else {
            // Nothing solid to collide with, so Bullet has nothing to add: the same integration, here.
            if (body->useGravity) body->velocity += kGravity * dt;
            transform.SetPosition(transform.Position() + body->velocity * dt);
        }
    }
    collidersStale = true;
}

void PhysicsWorld::CollectContacts() {
    tracker.Begin();
    auto track = [this](Collider& a, Collider& b, bool deep, const btPersistentManifold* manifold) {
        tracker.Add(ContactPair::Make(a, a.binding->serial, b, b.binding->serial, deep, manifold));
    };
    btDispatcher& dispatcher = bullet->Dispatcher();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0) continue;
        const PhysicsProxy* first = ProxyOf(manifold->getBody0());
        const PhysicsProxy* second = ProxyOf(manifold->getBody1());
        if (!first || !second) continue;
        if (first->collider && second->collider) {
            bool deep = false;
            for (int p = 0; p < pointCount; ++p) deep = deep || manifold->getContactPoint(p).getDistance() <= 0;
            track(*first->collider, *second->collider, deep, manifold);
            continue;
        }
        for (int p = 0; p < pointCount; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            Collider* a = first->Resolve(point.m_index0);
            Collider* b = second->Resolve(point.m_index1);
            if (a && b) track(*a, *b, point.getDistance() <= 0, manifold);
        }
    }
    for (const SweptPair& pair : sweptPairs) track(*pair.mover, *pair.other, true, nullptr);
    sweptPairs.clear();

    for (const ContactPair& pair : tracker.Finish()) QueueContact(pair);
}

void PhysicsWorld::QueueContact(const ContactPair& pair) {
    const bool trigger = pair.a->binding->trigger || pair.b->binding->trigger;
    QueueFor(*pair.a, *pair.b, trigger, pair.manifold);
    QueueFor(*pair.b, *pair.a, trigger, pair.manifold);
}

void PhysicsWorld::QueueFor(Collider& own, Collider& other, bool trigger, const btPersistentManifold* manifold) {
    // The collider's object hears of it, and so does its body's object when that is another one.
    GameObject* receivers[2] = {&own.Owner(), nullptr};
    if (Rigidbody* body = own.binding->body; body && &body->Owner() != &own.Owner()) receivers[1] = &body->Owner();

    for (GameObject* receiver : receivers) {
        if (!receiver) continue;
        if (contactCount == contacts.size()) contacts.emplace_back();
        PendingContact& contact = contacts[contactCount++];
        contact.receiver = receiver;
        contact.receiverLife = receiver->Life();
        contact.own = &own;
        contact.ownLife = own.Life();
        contact.other = &other;
        contact.otherLife = other.Life();
        contact.trigger = trigger;
        contact.collision.collider = &other;
        contact.collision.gameObject = &other.Owner();
        contact.collision.contacts.clear();
        if (trigger || !manifold) continue;

        const PhysicsProxy* first = ProxyOf(manifold->getBody0());
        const PhysicsProxy* second = ProxyOf(manifold->getBody1());
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > 0) continue;
            const Collider* a = first->Resolve(point.m_index0);
            const Collider* b = second->Resolve(point.m_index1);
            // Bullet's normal points from the second body towards the first.
            Vec3 normal = FromBullet(point.m_normalWorldOnB);
            if (a == &other && b == &own) {
                normal = -normal;
            } else if (a != &own || b != &other) {
                continue;
            }
            const Vec3 middle =
                (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
            contact.collision.contacts.push_back({middle, normal});
        }
    }
}

void PhysicsWorld::Deliver() {
    // Handlers may switch off or destroy either side of any later contact: each one is checked just
    // before it goes out.
    const std::size_t count = contactCount;
    for (std::size_t i = 0; i < count; ++i) {
        PendingContact& contact = contacts[i];
        const bool alive =
            !contact.receiverLife.expired() && !contact.ownLife.expired() && !contact.otherLife.expired();
        if (alive && contact.receiver->ActiveInHierarchy() && contact.own->IsActiveAndEnabled() &&
            contact.other->IsActiveAndEnabled() && !Doomed(*contact.receiver) && !Doomed(contact.other->Owner())) {
            if (contact.trigger) {
                engine.SendTriggerEnter(*contact.receiver, *contact.other);
            } else {
                engine.SendCollisionEnter(*contact.receiver, contact.collision);
            }
        }
        contact.receiverLife.reset();
        contact.ownLife.reset();
        contact.otherLife.reset();
    }
    contactCount = 0;
}

// --- queries -------------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask) {
    std::vector<Collider*> results;
    OverlapSphere(center, radius, layerMask, results);
    return results;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& results) {
    results.clear();
    Flush();
    if (collidersStale) SyncColliders(false);

    const uint32_t mask = static_cast<uint32_t>(layerMask);
    bullet->probeShape.setUnscaledRadius(std::max(radius, 1e-4f));
    bullet->probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback(bullet->probe, mask, results);
    bullet->World().contactTest(&bullet->probe, callback);

    // One entry per collider, on a wanted layer, in joining order.
    ++queryStamp;
    std::erase_if(results, [&](Collider* collider) {
        ColliderBinding& binding = *collider->binding;
        if (binding.queryStamp == queryStamp || !(mask >> binding.layer & 1u)) return true;
        binding.queryStamp = queryStamp;
        return false;
    });
    std::sort(results.begin(), results.end(),
              [](const Collider* a, const Collider* b) { return a->binding->serial < b->binding->serial; });
}
