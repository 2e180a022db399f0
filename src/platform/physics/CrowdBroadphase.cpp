/*
 * Keeps objects that ignore their own group in one tree per group and leaves the others to the
 * base class's two trees. A crowd leaf that is created or rebuilt is tested against the base trees
 * and the other crowds; a base leaf that changes is tested against the crowds after the base class
 * has done its own pairing. Both kinds put their pairs in the same cache, so the base class's
 * clean-up serves them all. Queries ask the base class first, then each crowd tree.
 */
#include "platform/physics/CrowdBroadphase.h"

#include <algorithm>
#include <new>

namespace {

// Not a stage of the base class: it marks a proxy that lives in a crowd tree.
constexpr int kCrowdStage = btDbvtBroadphase::STAGECOUNT + 1;

// Holds for crowd proxies as well: they are built as btDbvtProxy with their leaf set, which the
// base class's pair clean-up reads.
btDbvtProxy& AsProxy(btBroadphaseProxy* proxy) { return *static_cast<btDbvtProxy*>(proxy); }

// Adds a pair for every leaf met; the same rule as the base class's own collider.
struct PairCollider : btDbvt::ICollide {
    PairCollider(btDbvtBroadphase& broadphase, const btDbvtNode* leaf) : broadphase(broadphase), leaf(leaf) {}

    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        // Counted even if the cache refuses the pair; the base class uses the count to decide how
        // many pairs its next clean-up looks at.
        ++broadphase.m_newpairs;
    }
    void Process(const btDbvtNode* node) override { Process(node, leaf); }

    btDbvtBroadphase& broadphase;
    const btDbvtNode* leaf;
};

struct RayTester : btDbvt::ICollide {
    explicit RayTester(btBroadphaseRayCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseRayCallback& callback;
};

// Leaves are met by their stored volume, which may be stretched ahead, so the callback can receive
// an object whose true box lies outside the query.
struct AabbTester : btDbvt::ICollide {
    explicit AabbTester(btBroadphaseAabbCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseAabbCallback& callback;
};

}  // namespace

CrowdBroadphase::CrowdBroadphase() : CrowdBroadphase(std::make_unique<PairCache>()) {}
// The base is built before the members, so it takes the raw pointer while `cache` still owns it;
// only then does ownership move to `pairs`.
CrowdBroadphase::CrowdBroadphase(std::unique_ptr<PairCache> cache)
    : btDbvtBroadphase(cache.get()), pairs(std::move(cache)) {}
CrowdBroadphase::~CrowdBroadphase() = default;

// Sorts proxies between the two code paths. A proxy's filter group must not change while it lives
// here: its crowd would no longer be found, and the base class would be handed a proxy that is in
// none of its stage lists.
CrowdBroadphase::Crowd* CrowdBroadphase::CrowdOf(const btBroadphaseProxy& proxy) {
    if (static_cast<const btDbvtProxy&>(proxy).stage != kCrowdStage) return nullptr;
    for (const auto& crowd : crowds) {
        if (crowd->group == proxy.m_collisionFilterGroup) return crowd.get();
    }
    return nullptr;
}

// Crowds are never removed and sit behind pointers, so the returned reference survives later
// growth of the list.
CrowdBroadphase::Crowd& CrowdBroadphase::CrowdFor(int group) {
    for (const auto& crowd : crowds) {
        if (crowd->group == group) return *crowd;
    }
    crowds.push_back(std::make_unique<Crowd>());
    crowds.back()->group = group;
    return *crowds.back();
}

int CrowdBroadphase::CrowdCount() const {
    int count = 0;
    for (const auto& crowd : crowds) count += crowd->tree.m_leaves;
    return count;
}

void CrowdBroadphase::CollideWithOthers(const btDbvtNode* leaf, const Crowd* own) {
    PairCollider collider(*this, leaf);
    m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, leaf, collider);
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, leaf, collider);
    for (const auto& crowd : crowds) {
        // The own tree can be skipped because all its members share a group that none of their
        // masks contain: group 4 with mask 3 gives 4 & 3 = 0.
        if (crowd.get() != own) crowd->tree.collideTTpersistentStack(crowd->tree.m_root, leaf, collider);
    }
}

void CrowdBroadphase::CollideWithCrowds(const btDbvtNode* leaf) {
    PairCollider collider(*this, leaf);
    for (const auto& crowd : crowds) crowd->tree.collideTTpersistentStack(crowd->tree.m_root, leaf, collider);
}

btBroadphaseProxy* CrowdBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    if (!IsCrowd(collisionFilterGroup, collisionFilterMask)) {
        btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                                 collisionFilterGroup, collisionFilterMask, dispatcher);
        // The base class has already paired the new proxy within its own trees; only the crowds
        // are left.
        CollideWithCrowds(AsProxy(proxy).leaf);
        return proxy;
    }
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = kCrowdStage;
    // Drawn from the base class's counter, so ids stay unique across both kinds of proxy.
    proxy->m_uniqueId = ++m_gid;
    Crowd& crowd = CrowdFor(collisionFilterGroup);
    proxy->leaf = crowd.tree.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    CollideWithOthers(proxy->leaf, &crowd);
    return proxy;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    Crowd* crowd = CrowdOf(*absproxy);
    if (!crowd) {
        btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
        return;
    }
    btDbvtProxy& proxy = AsProxy(absproxy);
    crowd->tree.remove(proxy.leaf);
    // Must come before the free, since the cached pairs still point at this proxy.
    m_paircache->removeOverlappingPairsContainingProxy(&proxy, dispatcher);
    btAlignedFree(&proxy);
    m_needcleanup = true;
}

void CrowdBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    btDbvtProxy& proxy = AsProxy(absproxy);
    Crowd* crowd = CrowdOf(proxy);
    if (!crowd) {
        const btDbvtNode* leafBefore = proxy.leaf;
        const btDbvtVolume volumeBefore = proxy.leaf->volume;
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        // An unchanged leaf can meet nothing new here, because a crowd member that moves does its
        // own test against the base trees. The volume is compared with a copy, as an update may
        // overwrite it in place.
        if (!crowds.empty() && (proxy.leaf != leafBefore || NotEqual(proxy.leaf->volume, volumeBefore))) {
            CollideWithCrowds(proxy.leaf);
        }
        return;
    }
    // The base class's rule for its moving set: a small move stretches the leaf ahead by the
    // prediction and only a move out of it rebuilds; a jump re-inserts.
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool rebuilt = true;
    if (proxy.leaf->volume.Contain(volume)) {
        // Most moves of a walker stay inside its stretched leaf; the tree has nothing to do.
        rebuilt = false;
    } else if (Intersect(proxy.leaf->volume, volume)) {
        const btVector3 delta = aabbMin - proxy.m_aabbMin;
        // Half the box's size per axis, turned towards the move. With prediction 1, a box going
        // from 0..1 to -0.1..0.9 gets the leaf -0.6..0.9, so about five more such moves need no
        // rebuild. An axis that did not move stretches in the positive direction.
        btVector3 velocity((proxy.m_aabbMax - proxy.m_aabbMin) / 2 * m_prediction);
        for (int axis = 0; axis < 3; ++axis) {
            if (delta[axis] < 0) velocity[axis] = -velocity[axis];
        }
        rebuilt = crowd->tree.update(proxy.leaf, volume, velocity);
    } else {
        crowd->tree.update(proxy.leaf, volume);
    }
    // Stored even when the leaf stays as it was, because the next call measures its move from
    // these bounds.
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    if (rebuilt) {
        m_needcleanup = true;
        // Finds pairs gained by the new volume; those it lost go in the clean-up requested above.
        CollideWithOthers(proxy.leaf, crowd);
    }
}

void CrowdBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    RayTester tester(rayCallback);
    for (const auto& crowd : crowds) {
        // The base class's stack is free again once its own test has returned, so each crowd tree
        // can borrow it in turn. The callback must arrive with its inverse direction, signs and
        // length filled in.
        crowd->tree.rayTestInternal(crowd->tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                    rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax,
                                    m_rayTestStacks[0], tester);
    }
}

void CrowdBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    AabbTester tester(callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // All the trees share one stack, so a callback must not start another aabbTest from inside
    // this one.
    for (const auto& crowd : crowds) crowd->tree.collideTVNoStackAlloc(crowd->tree.m_root, bounds, queryStack, tester);
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // As the base class keeps its moving set in shape: one pass a step.
    for (const auto& crowd : crowds) crowd->tree.optimizeIncremental(1);
    // Runs last: its clean-up drops pairs whose leaves no longer overlap, crowd pairs included.
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void CrowdBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    const bool baseEmpty = m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty();
    // An empty base reports a box at the origin, which must not be merged: a lone crowd at x
    // 10..12 should give 10..12, not 0..12. The first filled crowd therefore replaces it, and
    // later ones widen the result.
    bool first = baseEmpty;
    for (const auto& crowd : crowds) {
        if (crowd->tree.empty()) continue;
        const btDbvtVolume& bounds = crowd->tree.m_root->volume;
        if (first) {
            aabbMin = bounds.Mins();
            aabbMax = bounds.Maxs();
        } else {
            aabbMin.setMin(bounds.Mins());
            aabbMax.setMax(bounds.Maxs());
        }
        first = false;
    }
}

// A reset also restarts the id counter, so doing it with crowd members alive would hand out their
// ids a second time.
void CrowdBroadphase::resetPool(btDispatcher* dispatcher) {
    // The base class resets only when it holds nothing; neither may a crowd.
    if (CrowdCount() == 0) btDbvtBroadphase::resetPool(dispatcher);
}
