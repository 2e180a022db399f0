/*
 * Holds a CrowdBroadphase to a brute-force answer computed from a list of boxes that mirrors its
 * proxies. The list is the source of truth, so a test that changes a box's bounds must pass them
 * on with setAabb or by making the proxy anew before it compares. ExpectPairsMatch fails on a
 * missing pair and on a pair the filters refuse, but it tolerates a cached pair whose boxes do not
 * overlap.
 */
#include "platform/physics/CrowdBroadphase.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Box {
    btVector3 min;
    btVector3 max;
    int group;
    int mask;
    btBroadphaseProxy* proxy = nullptr;
};

// Touching counts as overlap, because the test is a strict comparison: a maximum of 1 against a
// minimum of 1 is not a gap.
bool Overlap(const Box& a, const Box& b) {
    for (int axis = 0; axis < 3; ++axis) {
        if (a.min[axis] > b.max[axis] || b.min[axis] > a.max[axis]) return false;
    }
    return true;
}

// Both sides must agree. Two walkers give 2 & ~2 = 0 and are refused; a walker and a runner give 2
// & ~4 = 2 and 4 & ~2 = 4 and are accepted.
bool Accept(const Box& a, const Box& b) { return (a.group & b.mask) != 0 && (b.group & a.mask) != 0; }

struct Collect : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        found.insert(proxy);
        return true;
    }
    // A set, so a proxy reported twice goes unnoticed.
    std::set<const btBroadphaseProxy*> found;
};

// Plain objects, a crowd that ignores itself and a second crowd that meets the first, moved about at
// random (small steps, and jumps) and some destroyed and made again; after every step the pair cache
// is checked against the brute-force answer.
class CrowdBroadphaseTest : public ::testing::Test {
protected:
    static constexpr int kPlain = 1;
    static constexpr int kWalkers = 2;
    static constexpr int kRunners = 4;

    void SetUp() override {
        broadphase.setVelocityPrediction(1);
        for (int i = 0; i < 240; ++i) {
            // Out of every four boxes one is plain, two are walkers and one is a runner: 60, 120
            // and 60 of the 240.
            const int kind = i % 4;
            Box box{{}, {}, kind == 0 ? kPlain : kind == 3 ? kRunners : kWalkers, 0};
            box.mask = box.group == kPlain ? -1 : box.group == kWalkers ? ~kWalkers : ~kRunners;
            Place(box, RandomPoint());
            boxes.push_back(box);
            // Must work on the stored copy, or the proxy pointer would stay behind in the local
            // box.
            Create(boxes.back());
        }
    }
    // Expects a live proxy in each listed box, so a test that destroys one has to recreate it or
    // erase the box.
    void TearDown() override {
        for (Box& box : boxes) broadphase.destroyProxy(box.proxy, nullptr);
    }

    btVector3 RandomPoint() {
        std::uniform_real_distribution<float> along(0, 20);
        // Heights span 0 to 2 against 20 on the ground, which packs the boxes closely enough to
        // overlap often.
        return {along(random), along(random) * 0.1f, along(random)};
    }
    void Place(Box& box, btVector3 at) {
        std::uniform_real_distribution<float> size(0.3f, 1.5f);
        const btVector3 half(size(random), size(random), size(random));
        box.min = at - half;
        box.max = at + half;
    }
    void Create(Box& box) {
        box.proxy = broadphase.createProxy(box.min, box.max, SPHERE_SHAPE_PROXYTYPE, nullptr, box.group, box.mask, nullptr);
    }

    void ExpectPairsMatch() {
        broadphase.calculateOverlappingPairs(nullptr);
        btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                if (Overlap(a, b) && Accept(a, b)) {
                    ASSERT_NE(cache.findPair(a.proxy, b.proxy), nullptr) << "missed pair " << i << "-" << j;
                }
            }
        }
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int p = 0; p < pairs.size(); ++p) {
            const btBroadphaseProxy& a = *pairs[p].m_pProxy0;
            const btBroadphaseProxy& b = *pairs[p].m_pProxy1;
            ASSERT_TRUE((a.m_collisionFilterGroup & b.m_collisionFilterMask) && (b.m_collisionFilterGroup & a.m_collisionFilterMask))
                << "a pair the filters refuse";
        }
    }

    CrowdBroadphase broadphase;
    std::vector<Box> boxes;
    std::mt19937 random{7};
};

TEST_F(CrowdBroadphaseTest, SelfIgnoringGroupsLiveApartAndStillMeetEverythingElse) {
    // 120 walkers and 60 runners; the 60 plain boxes are not counted as crowd.
    EXPECT_EQ(broadphase.CrowdCount(), 180);
    ExpectPairsMatch();
    std::uniform_real_distribution<float> step(-0.4f, 0.4f);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 60; ++round) {
        for (Box& box : boxes) {
            // Rolls 0 to 4 drift, 5 jumps, 6 recreates in every tenth round, and the rest stay
            // still.
            const int roll = pick(random);
            if (roll < 5) {
                const btVector3 delta(step(random), 0, step(random));
                box.min += delta;
                box.max += delta;
                broadphase.setAabb(box.proxy, box.min, box.max, nullptr);
            } else if (roll == 5) {
                Place(box, RandomPoint());  // a jump out of its old leaf
                broadphase.setAabb(box.proxy, box.min, box.max, nullptr);
            } else if (roll == 6 && round % 10 == 0) {
                broadphase.destroyProxy(box.proxy, nullptr);
                Place(box, RandomPoint());
                Create(box);
            }
        }
        ExpectPairsMatch();
    }
}

TEST_F(CrowdBroadphaseTest, QueriesFindCrowdMembers) {
    const btVector3 min(4, -1, 4);
    const btVector3 max(12, 3, 12);
    Collect collect;
    broadphase.aabbTest(min, max, collect);
    // The zero filters are unused, since this query is compared by bounds alone.
    const Box probe{min, max, 0, 0};
    std::set<const btBroadphaseProxy*> expected;
    for (const Box& box : boxes) {
        if (Overlap(box, probe)) expected.insert(box.proxy);
    }
    EXPECT_EQ(collect.found, expected);
}

TEST_F(CrowdBroadphaseTest, DestroyedCrowdMembersLeaveNoPairs) {
    // Fills the cache first, so the destroys have pairs to take out.
    broadphase.calculateOverlappingPairs(nullptr);
    for (Box& box : boxes) {
        if (box.group == kPlain) continue;
        broadphase.destroyProxy(box.proxy, nullptr);
        box.proxy = nullptr;
    }
    std::erase_if(boxes, [](const Box& box) { return box.proxy == nullptr; });
    EXPECT_EQ(broadphase.CrowdCount(), 0);
    ExpectPairsMatch();
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int p = 0; p < pairs.size(); ++p) {
        EXPECT_EQ(pairs[p].m_pProxy0->m_collisionFilterGroup, kPlain);
        EXPECT_EQ(pairs[p].m_pProxy1->m_collisionFilterGroup, kPlain);
    }
}

}  // namespace
