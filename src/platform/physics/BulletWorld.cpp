#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Room for a crowd of enemies each touching a few volumes before Bullet falls back to the heap.
constexpr int kContactPoolSize = 8192;

class ColliderDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    // Bullet skips pairs where both sides sleep; ours sleep only to keep their bounds in our hands.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
        if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
        const PhysicsProxy* first = ProxyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const PhysicsProxy* second = ProxyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        return first && second && CanTouch(*first, *second);
    }
};

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    info.m_customCollisionAlgorithmMaxElementSize = TriggerContacts::AlgorithmSize();
    return info;
}

}  // namespace

BulletWorld::BulletWorld()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher(std::make_unique<ColliderDispatcher>(configuration.get())),
      filter(std::make_unique<PairFilter>()),
      broadphase(std::make_unique<CrowdBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    BulletMemory::Install();  // already done before main; this keeps it linked in
    triggerContacts.Install(*dispatcher, *configuration);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Stretch each moving leaf ahead by its half size: a walking crowd then rebuilds far fewer leaves.
    broadphase->m_prediction = 1;
    world->setGravity(ToBullet(PhysicsWorld::kGravity));
    world->setForceUpdateAllAabbs(false);
    probe.setCollisionShape(&probeShape);
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::ForgetPairs(btCollisionObject& object) {
    if (btBroadphaseProxy* handle = object.getBroadphaseHandle()) {
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(handle, dispatcher.get());
    }
}
