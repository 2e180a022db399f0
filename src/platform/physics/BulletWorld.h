#pragma once
#include "platform/physics/BulletHeaders.h"
#include "platform/physics/CrowdBroadphase.h"
#include "platform/physics/TriggerContacts.h"

#include <memory>

// The Bullet objects behind one physics world, made and torn down in the order Bullet needs. Pairs are
// filtered by layer (each object's group and mask) and by CanTouch. Collider objects are parked as
// sleeping so Bullet leaves their bounds to us; the dispatcher still tests them against each other.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& World() { return *world; }
    const btDiscreteDynamicsWorld& World() const { return *world; }
    btDispatcher& Dispatcher() { return *dispatcher; }
    // Frees the contact state of every pair `object` is in, so it is rebuilt from scratch.
    void ForgetPairs(btCollisionObject& object);

    // A sphere that is never in the world, for overlap queries.
    btSphereShape probeShape{1};
    btCollisionObject probe;

private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    TriggerContacts triggerContacts;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<CrowdBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};
