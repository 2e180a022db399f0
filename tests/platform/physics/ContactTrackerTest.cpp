#include "platform/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// A sighting of the pair of serials (first, second) in one step.
struct Sighting {
    uint32_t first;
    uint32_t second;
    bool deep;
};

// The pair's key: the lower serial in the high half.
uint64_t KeyOf(uint32_t first, uint32_t second) {
    return static_cast<uint64_t>(std::min(first, second)) << 32 | std::max(first, second);
}

// The rule spelled out with ordered containers: a pair enters when it overlaps and was not touching,
// stays while any sighting of it is deep or it was touching, and is dropped when it is not seen.
class ReferenceTracker {
public:
    std::vector<uint64_t> Step(const std::vector<Sighting>& sightings) {
        std::map<uint64_t, bool> seen;  // key -> any deep sighting
        for (const Sighting& s : sightings) seen[KeyOf(s.first, s.second)] |= s.deep;
        std::set<uint64_t> next;
        std::vector<uint64_t> entered;
        for (const auto& [key, deep] : seen) {
            const bool was = touching.contains(key);
            if (deep || was) next.insert(key);
            if (deep && !was) entered.push_back(key);
        }
        touching = std::move(next);
        return entered;
    }

private:
    std::set<uint64_t> touching;
};

std::vector<uint64_t> Step(ContactTracker& tracker, const std::vector<Sighting>& sightings) {
    tracker.Begin();
    for (const Sighting& s : sightings) tracker.Add({KeyOf(s.first, s.second), nullptr, nullptr, nullptr, s.deep});
    std::vector<uint64_t> keys;
    for (const ContactPair& pair : tracker.Finish()) {
        EXPECT_TRUE(pair.deep) << "a pair entered on a shallow sighting";
        keys.push_back(pair.key);
    }
    return keys;
}

TEST(ContactTrackerTest, PairsEnterOnceOnOverlapAndLeaveWhenNoLongerSeen) {
    struct Case {
        const char* what;
        std::vector<std::vector<Sighting>> steps;
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> entered;
    };
    const Case cases[] = {
        {"an overlap enters once and stays while seen",
         {{{1, 2, true}}, {{1, 2, true}}, {{2, 1, false}}},
         {{{1, 2}}, {}, {}}},
        {"a shallow first sighting is not an entry",
         {{{3, 4, false}}, {{3, 4, false}}, {{3, 4, true}}},
         {{}, {}, {{3, 4}}}},
        {"an unseen pair leaves and may enter again",
         {{{1, 2, true}}, {}, {{1, 2, true}}},
         {{{1, 2}}, {}, {{1, 2}}}},
        {"a shallow sighting alone does not bring back a pair that left",
         {{{1, 2, true}}, {}, {{1, 2, false}}, {{1, 2, true}}},
         {{{1, 2}}, {}, {}, {{1, 2}}}},
        {"duplicates enter once, a deep one among shallow ones counts",
         {{{5, 6, false}, {6, 5, true}, {5, 6, false}, {7, 8, true}, {8, 7, true}}},
         {{{5, 6}, {7, 8}}}},
        {"entries come out in key order whatever the order seen",
         {{{9, 10, true}, {1, 30, true}, {2, 3, true}, {1, 4, true}}},
         {{{1, 4}, {1, 30}, {2, 3}, {9, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactTracker tracker;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            std::vector<uint64_t> expected;
            for (const auto& [a, b] : c.entered[i]) expected.push_back(KeyOf(a, b));
            EXPECT_EQ(Step(tracker, c.steps[i]), expected) << "step " << i;
        }
    }
}

// Crowds of pairs coming and going over many steps, against the reference: enough keys that the
// set grows, wraps around its slots and is emptied again between steps.
TEST(ContactTrackerTest, AgreesWithTheReferenceOverManyRandomSteps) {
    std::mt19937 random(7);
    ContactTracker tracker;
    ReferenceTracker reference;
    for (int step = 0; step < 300; ++step) {
        // Some steps crowded, some nearly empty, serials from a narrow or a wide range.
        const int count = step % 50 == 49 ? 0 : static_cast<int>(random() % (step % 7 == 0 ? 3000 : 200));
        const uint32_t range = step % 3 == 0 ? 60 : 5000;
        std::vector<Sighting> sightings;
        for (int i = 0; i < count; ++i) {
            const uint32_t a = 1 + random() % range;
            uint32_t b = 1 + random() % range;
            if (b == a) b = a + 1;
            sightings.push_back({a, b, random() % 3 != 0});
        }
        ASSERT_EQ(Step(tracker, sightings), reference.Step(sightings)) << "step " << step;
    }
}

}  // namespace
