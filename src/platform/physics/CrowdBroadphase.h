#pragma once
#include "platform/physics/BulletHeaders.h"
#include "platform/physics/PairCache.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <memory>
#include <vector>

// Bullet's tree broadphase, with one change: objects whose own group is not in their mask (a layer
// that ignores itself, such as a crowd of walkers) live in a tree per group of their own. They can
// never pair with each other, yet in the shared tree every move of one of them walked past all the
// others; now a move meets only what it can pair with. Pairs, queries and clean-up are as before.
class CrowdBroadphase : public btDbvtBroadphase {
public:
    CrowdBroadphase();
    ~CrowdBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // Objects kept in crowd trees, for tests and statistics.
    int CrowdCount() const;

    PairCache& Pairs() { return *pairs; }

private:
    struct Crowd {
        int group = 0;
        btDbvt tree;
    };

    static bool IsCrowd(int group, int mask) { return (group & mask) == 0; }
    Crowd* CrowdOf(const btBroadphaseProxy& proxy);
    Crowd& CrowdFor(int group);
    // Adds the pairs `leaf` makes with every tree but its own crowd's.
    void CollideWithOthers(const btDbvtNode* leaf, const Crowd* own);
    void CollideWithCrowds(const btDbvtNode* leaf);

    explicit CrowdBroadphase(std::unique_ptr<PairCache> cache);

    std::unique_ptr<PairCache> pairs;  // lent to the base class, which never frees a cache it was given
    std::vector<std::unique_ptr<Crowd>> crowds;
    btNodeStack queryStack;  // kept, so queries need no allocation
};
