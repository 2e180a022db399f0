#pragma once
#include "platform/physics/BulletHeaders.h"

#include <cstddef>
#include <vector>

// Bullet's hashed pair cache, which also keeps each proxy's partners. Taking a proxy out of the
// broadphase cleaned and removed its pairs by walking every pair in the world twice, so each kill in
// a crowd cost as much as the crowd; now it touches only the proxy's own pairs. It does what Bullet's
// walk does in the same order (algorithms freed by rising pair index, pairs removed as the walk
// would meet them), so the pair array, the contact manifolds and the pools come out the same.
class PairCache : public btHashedOverlappingPairCache {
public:
    PairCache() = default;
    ~PairCache() override = default;
    PairCache(const PairCache&) = delete;
    PairCache& operator=(const PairCache&) = delete;

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // How many pairs `proxy` is in, by its own list.
    std::size_t PartnerCount(const btBroadphaseProxy& proxy) const;

private:
    // A proxy's list lives in a slot named by its collision object's third user index. A proxy
    // without an object keeps no list and leaves the way Bullet's walk takes it out.
    static btCollisionObject* ObjectOf(const btBroadphaseProxy& proxy);
    std::vector<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy& proxy);
    void AddPartner(const btBroadphaseProxy& proxy, btBroadphaseProxy* partner);
    void Forget(btBroadphaseProxy& proxy, const btBroadphaseProxy& partner);
    // Indices of the pairs `proxy` is in, rising.
    const std::vector<int>& PairIndicesOf(btBroadphaseProxy& proxy);

    std::vector<std::vector<btBroadphaseProxy*>> partners;  // by slot; freed slots keep their storage
    std::vector<int> freeSlots;
    std::vector<int> pairIndices;
};
