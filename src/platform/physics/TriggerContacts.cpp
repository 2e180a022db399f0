#include "platform/physics/TriggerContacts.h"

#include "platform/physics/PhysicsBindings.h"

#include <new>

namespace {

bool IsTrigger(const btCollisionObjectWrapper* wrapper) {
    const PhysicsProxy* proxy = ProxyOf(wrapper->getCollisionObject());
    return proxy && proxy->trigger;
}

// Where two shapes come closest: the normal points from B towards A, the point lies on B's surface,
// and the distance is negative while they overlap.
struct Separation {
    btVector3 normalOnB;
    btVector3 pointOnB;
    btScalar distance = 0;
};

// Enemies are mostly spheres in boxes: exact and cheap in the box's own frame.
Separation SphereFromBox(const btVector3& center, btScalar radius, const btBoxShape& box, const btTransform& boxPose) {
    const btVector3 local = boxPose.invXform(center);
    const btVector3 half = box.getHalfExtentsWithMargin();
    btVector3 nearest = local;
    nearest.setMax(-half);
    nearest.setMin(half);
    Separation separation;
    btVector3 normal;
    const btVector3 outside = local - nearest;
    const btScalar gap = outside.length();
    if (gap > SIMD_EPSILON) {
        normal = outside / gap;
        separation.distance = gap - radius;
    } else {
        // Inside: out through the nearest face.
        const btVector3 depths = half - local.absolute();
        const int axis = depths.minAxis();
        normal.setZero();
        normal[axis] = local[axis] < 0 ? -1 : 1;
        nearest[axis] = normal[axis] * half[axis];
        separation.distance = -depths[axis] - radius;
    }
    separation.normalOnB = boxPose.getBasis() * normal;
    separation.pointOnB = boxPose * nearest;
    return separation;
}

Separation SphereFromSphere(const btVector3& centerA, btScalar radiusA, const btVector3& centerB, btScalar radiusB) {
    const btVector3 between = centerA - centerB;
    const btScalar length = between.length();
    Separation separation;
    separation.normalOnB = length > SIMD_EPSILON ? between / length : btVector3(0, 1, 0);
    separation.pointOnB = centerB + separation.normalOnB * radiusB;
    separation.distance = length - radiusA - radiusB;
    return separation;
}

// Any other pair of convex shapes. The test runs on the shapes without their margins (a sphere is
// then a point, a capsule a segment), which never needs the depth: if those cores meet, the shapes
// overlap. False when the test gives up; the shapes are then as good as touching.
bool CoresApart(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                Separation& separation) {
    btGjkEpaSolver2::sResults cores;
    btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(0, 1, 0);
    const btScalar margins = a.getMargin() + b.getMargin();
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, cores)) {
        separation.normalOnB = cores.normal;
        separation.distance = cores.distance - margins;
        separation.pointOnB = cores.witnesses[1] + cores.normal * b.getMargin();
        return true;
    }
    if (cores.status != btGjkEpaSolver2::sResults::Penetrating) return false;
    separation.normalOnB = -guess.normalized();
    separation.distance = -margins;
    separation.pointOnB = (poseA.getOrigin() + poseB.getOrigin()) * 0.5f;
    return true;
}

btScalar Radius(const btConvexShape& sphere) { return static_cast<const btSphereShape&>(sphere).getRadius(); }

bool Separate(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, Separation& separation) {
    const auto& shapeA = *static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto& shapeB = *static_cast<const btConvexShape*>(b.getCollisionShape());
    const btTransform& poseA = a.getWorldTransform();
    const btTransform& poseB = b.getWorldTransform();
    const int typeA = shapeA.getShapeType();
    const int typeB = shapeB.getShapeType();
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        separation = SphereFromSphere(poseA.getOrigin(), Radius(shapeA), poseB.getOrigin(), Radius(shapeB));
        return true;
    }
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE) {
        separation = SphereFromBox(poseA.getOrigin(), Radius(shapeA), static_cast<const btBoxShape&>(shapeB), poseB);
        return true;
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE) {
        // Measured from the sphere's side, then turned round.
        const Separation reversed =
            SphereFromBox(poseB.getOrigin(), Radius(shapeB), static_cast<const btBoxShape&>(shapeA), poseA);
        separation.normalOnB = -reversed.normalOnB;
        separation.pointOnB = reversed.pointOnB + reversed.normalOnB * reversed.distance;
        separation.distance = reversed.distance;
        return true;
    }
    return CoresApart(shapeA, poseA, shapeB, poseB, separation);
}

// Keeps one contact point per pair: where the shapes come closest, with their signed distance.
class TriggerAlgorithm : public btCollisionAlgorithm {
public:
    TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b)
        : btCollisionAlgorithm(info), manifold(info.m_manifold) {
        if (!manifold) {
            manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
            ownsManifold = true;
        }
    }
    ~TriggerAlgorithm() override {
        if (ownsManifold) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* result) override {
        result->setPersistentManifold(manifold);
        if (ownsManifold) manifold->clearManifold();  // nothing to warm-start: one fresh point a step

        Separation separation;
        if (!Separate(*a, *b, separation)) return;  // a touching pair the test gave up on; the next step decides
        if (separation.distance >= manifold->getContactBreakingThreshold()) return;
        if (ownsManifold && IsWhole(*a) && IsWhole(*b)) {
            AddPoint(*a, *b, separation);
        } else {
            result->addContactPoint(separation.normalOnB, separation.pointOnB, separation.distance);
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (ownsManifold) manifolds.push_back(manifold);
    }

private:
    // Not a part of a compound, whose contact points must also name the part.
    static bool IsWhole(const btCollisionObjectWrapper& wrapper) {
        return wrapper.getCollisionShape() == wrapper.getCollisionObject()->getCollisionShape();
    }

    // The point Bullet's manifold result would add to an empty manifold, less the friction,
    // restitution and friction directions, which only the solver reads and a trigger never reaches.
    void AddPoint(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, const Separation& separation) {
        const bool swapped = manifold->getBody0() != a.getCollisionObject();
        const btCollisionObject& first = *(swapped ? b : a).getCollisionObject();
        const btCollisionObject& second = *(swapped ? a : b).getCollisionObject();
        const btVector3 pointOnA = separation.pointOnB + separation.normalOnB * separation.distance;
        btManifoldPoint point(first.getWorldTransform().invXform(pointOnA),
                              second.getWorldTransform().invXform(separation.pointOnB), separation.normalOnB,
                              separation.distance);
        point.m_positionWorldOnA = pointOnA;
        point.m_positionWorldOnB = separation.pointOnB;
        manifold->addManifoldPoint(point);
    }

    btPersistentManifold* manifold = nullptr;
    bool ownsManifold = false;
};

// Picks the trigger test for trigger pairs and Bullet's own algorithm for the rest.
class TriggerAwareCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    explicit TriggerAwareCreateFunc(btCollisionAlgorithmCreateFunc& bullets) : bullets(bullets) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        if (!IsTrigger(a) && !IsTrigger(b)) return bullets.CreateCollisionAlgorithm(info, a, b);
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerAlgorithm));
        return new (memory) TriggerAlgorithm(info, a, b);
    }

private:
    btCollisionAlgorithmCreateFunc& bullets;
};

}  // namespace

int TriggerContacts::AlgorithmSize() { return static_cast<int>(sizeof(TriggerAlgorithm)); }

void TriggerContacts::Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    const int shapes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};
    for (int a : shapes) {
        for (int b : shapes) {
            btCollisionAlgorithmCreateFunc* bullets = configuration.getCollisionAlgorithmCreateFunc(a, b);
            createFuncs.push_back(std::make_unique<TriggerAwareCreateFunc>(*bullets));
            dispatcher.registerCollisionCreateFunc(a, b, createFuncs.back().get());
        }
    }
}
