#include "platform/physics/PairCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// An algorithm that writes down when it is freed, so the order of frees can be compared.
class LoggedAlgorithm : public btCollisionAlgorithm {
public:
    LoggedAlgorithm(const btCollisionAlgorithmConstructionInfo& info, std::vector<int>& log, int id)
        : btCollisionAlgorithm(info), log(log), id(id) {}
    ~LoggedAlgorithm() override { log.push_back(id); }

    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                          btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    std::vector<int>& log;
    int id;
};

// Bullet's own cache and ours, given the same adds, removals and whole-proxy removals at random,
// must keep the same pair array and free the same algorithms in the same order. Some proxies have
// no collision object and take Bullet's way out.
class PairCacheTest : public ::testing::Test {
protected:
    static constexpr int kProxies = 48;

    struct Side {
        std::unique_ptr<btOverlappingPairCache> cache;
        std::vector<int> freed;
    };

    void SetUp() override {
        reference.cache = std::make_unique<btHashedOverlappingPairCache>();
        ours.cache = std::make_unique<PairCache>();
        for (int i = 0; i < kProxies; ++i) {
            objects.push_back(std::make_unique<btCollisionObject>());
            btCollisionObject* object = i % 8 == 7 ? nullptr : objects.back().get();
            proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), object, 1, -1));
            proxies.back()->m_uniqueId = nextId++;
        }
    }

    btBroadphaseProxy* Pick() { return proxies[std::uniform_int_distribution<int>(0, kProxies - 1)(random)].get(); }

    void GiveAlgorithms(Side& side) {
        btBroadphasePairArray& pairs = side.cache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            if (pair.m_algorithm) continue;
            btCollisionAlgorithmConstructionInfo info(&dispatcher, 0);
            void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(LoggedAlgorithm));
            pair.m_algorithm = new (memory)
                LoggedAlgorithm(info, side.freed, pair.m_pProxy0->m_uniqueId * 1000 + pair.m_pProxy1->m_uniqueId);
        }
    }

    // Each side takes the proxy out as the collision world does, then it comes back as a new proxy.
    void Remove(btBroadphaseProxy* proxy) {
        for (Side* side : {&reference, &ours}) {
            side->cache->cleanProxyFromPairs(proxy, &dispatcher);
            side->cache->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        }
        proxy->m_uniqueId = nextId++;
    }

    static std::string Describe(btOverlappingPairCache& cache) {
        std::string text;
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            text += std::to_string(pairs[i].m_pProxy0->m_uniqueId) + "-" + std::to_string(pairs[i].m_pProxy1->m_uniqueId) +
                    (pairs[i].m_algorithm ? "* " : " ");
        }
        return text;
    }

    void ExpectSame() {
        ASSERT_EQ(Describe(*ours.cache), Describe(*reference.cache));
        ASSERT_EQ(ours.freed, reference.freed);
        auto& cache = static_cast<PairCache&>(*ours.cache);
        for (const auto& proxy : proxies) {
            if (!proxy->m_clientObject) continue;
            std::size_t count = 0;
            const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                count += pairs[i].m_pProxy0 == proxy.get() || pairs[i].m_pProxy1 == proxy.get();
            }
            ASSERT_EQ(cache.PartnerCount(*proxy), count) << "proxy " << proxy->m_uniqueId;
        }
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    std::mt19937 random{15};
    int nextId = 1;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    Side reference;
    Side ours;
};

TEST_F(PairCacheTest, TakesProxiesOutAsBulletsWalkDoes) {
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        if (action < 6) {
            // Mostly adds, some of pairs that are there already, so the cache fills and grows.
            btBroadphaseProxy* a = Pick();
            btBroadphaseProxy* b = Pick();
            if (a == b) continue;
            reference.cache->addOverlappingPair(a, b);
            ours.cache->addOverlappingPair(a, b);
        } else if (action < 8) {
            btBroadphaseProxy* a = Pick();
            btBroadphaseProxy* b = Pick();
            reference.cache->removeOverlappingPair(a, b, &dispatcher);
            ours.cache->removeOverlappingPair(a, b, &dispatcher);
        } else if (action == 8) {
            Remove(Pick());
        } else {
            // Algorithms freed but pairs kept, as when a body's parts change.
            btBroadphaseProxy* a = Pick();
            reference.cache->cleanProxyFromPairs(a, &dispatcher);
            ours.cache->cleanProxyFromPairs(a, &dispatcher);
        }
        GiveAlgorithms(reference);
        GiveAlgorithms(ours);
        ExpectSame();
    }
    // Empty at the end: every proxy out, each list handed back.
    for (const auto& proxy : proxies) Remove(proxy.get());
    ExpectSame();
    EXPECT_EQ(ours.cache->getNumOverlappingPairs(), 0);
}

}  // namespace
