#pragma once
#include "platform/physics/BulletHeaders.h"

#include <array>
#include <cstddef>
#include <vector>

// Bullet's hashed pair cache, which also keeps each proxy's partners. Taking a proxy out of the
// broadphase cleaned and removed its pairs by walking every pair in the world twice, so each kill in
// a crowd cost as much as the crowd; now it touches only the proxy's own pairs. It does what Bullet's
// walk does in the same order (algorithms freed by rising pair index, pairs removed as the walk
// would meet them), so the pair array, the contact manifolds and the pools come out the same.
//
// Each pair has a record on two lists, one per proxy, linked both ways so that a pair leaves them
// at once. A pair names its record in its internal info, a proxy its first record in its collision
// object's third user index. Records are reused, so a steady crowd allocates nothing.
class PairCache : public btHashedOverlappingPairCache {
public:
    PairCache();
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
    static constexpr int kNone = -1;

    struct Record {
        std::array<btBroadphaseProxy*, 2> proxies{};
        std::array<int, 2> previous{kNone, kNone};  // along each proxy's list
        std::array<int, 2> next{kNone, kNone};
    };

    // A proxy without a collision object keeps no list and leaves the way Bullet's walk takes it out.
    static btCollisionObject* ObjectOf(const btBroadphaseProxy& proxy);
    static int FirstOf(const btBroadphaseProxy& proxy);
    static int SideOf(const Record& record, const btBroadphaseProxy& proxy);
    void Link(int index, int side);
    void Unlink(int index, int side);
    // Indices of the pairs `proxy` is in, rising.
    void CollectPairIndices(const btBroadphaseProxy& proxy);

    std::vector<Record> records;
    int firstFree = kNone;  // free records, chained through next[0]
    std::vector<int> pairIndices;
};
