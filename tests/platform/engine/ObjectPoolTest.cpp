/*
 * Tests ObjectPool's order of reuse, its upper bound, clearing and double release. The fixture's
 * callbacks write each create, get, release and destroy into one event list, so the tests can
 * compare the exact sequence as well as the counts. CountAll covers the objects handed out and
 * those kept, and falls when the pool destroys one.
 */
#include "platform/engine/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Item {
    int id = 0;
    bool active = false;
};

// Items are owned here, as the engine owns pooled objects; the pool hands out pointers and the
// callbacks write down what happened, in order.
class ObjectPoolTest : public testing::Test {
protected:
    // The callbacks hold the fixture's this pointer, so a pool made here must not outlive the
    // fixture.
    ObjectPool<Item*> MakePool(int defaultCapacity, int maxSize) {
        return ObjectPool<Item*>(
            [this] {
                // Ids follow the number of items made so far: the first is 0 + 1 = 1. Items stay
                // owned after a destroy event, so pointers held by a test remain valid.
                owned.push_back(std::make_unique<Item>(Item{int(owned.size()) + 1}));
                events.push_back("create " + std::to_string(owned.back()->id));
                return owned.back().get();
            },
            [this](Item* item) {
                item->active = true;
                events.push_back("get " + std::to_string(item->id));
            },
            [this](Item* item) {
                item->active = false;
                events.push_back("release " + std::to_string(item->id));
            },
            [this](Item* item) { events.push_back("destroy " + std::to_string(item->id)); }, defaultCapacity,
            maxSize);
    }

    std::vector<std::unique_ptr<Item>> owned;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ObjectPoolTest, CreatesOnlyWhenNothingIsKeptAndReusesTheLastReleased) {
    ObjectPool<Item*> pool = MakePool(100, 500);
    EXPECT_EQ(pool.CountAll(), 0);  // the capacity only reserves room
    EXPECT_TRUE(events.empty());

    Item* first = pool.Get();
    Item* second = pool.Get();
    EXPECT_TRUE(first->active);
    EXPECT_EQ(pool.CountActive(), 2);

    pool.Release(first);
    pool.Release(second);
    EXPECT_FALSE(first->active);
    EXPECT_EQ(pool.CountInactive(), 2);

    // The kept objects work as a stack: second was released last and comes back first.
    EXPECT_EQ(pool.Get(), second);
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_EQ(events, (Events{"create 1", "get 1", "create 2", "get 2", "release 1", "release 2", "get 2",
                              "get 1"}));
}

TEST_F(ObjectPoolTest, AReleaseBeyondTheMaximumIsDestroyedInsteadOfKept) {
    ObjectPool<Item*> pool = MakePool(1, 2);
    // The maximum of 2 limits what is kept, not what is handed out, so a third Get still creates
    // an item.
    Item* items[] = {pool.Get(), pool.Get(), pool.Get()};
    events.clear();

    for (Item* item : items) pool.Release(item);
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll(), 2);
    // The third item goes through its release callback before it is destroyed, and CountAll drops
    // from 3 to 2.
    EXPECT_EQ(events, (Events{"release 1", "release 2", "release 3", "destroy 3"}));
}

TEST_F(ObjectPoolTest, ClearDestroysOnlyTheKeptObjects) {
    ObjectPool<Item*> pool = MakePool(10, 10);
    // Item 1 stays out while items 2 and 3 are returned, so only those two may appear in the
    // destroy events.
    Item* out = pool.Get();
    Item* kept[] = {pool.Get(), pool.Get()};
    for (Item* item : kept) pool.Release(item);
    events.clear();

    pool.Clear();
    EXPECT_EQ(events, (Events{"destroy 2", "destroy 3"}));
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_EQ(pool.CountActive(), 1);

    // The object that was out can still come back and be reused.
    pool.Release(out);
    EXPECT_EQ(pool.Get(), out);
    EXPECT_EQ(pool.CountAll(), 1);
}

using ObjectPoolDeathTest = ObjectPoolTest;

TEST_F(ObjectPoolDeathTest, ReleasingAKeptObjectAgainAssertsInDebugAndIsIgnoredOtherwise) {
    ObjectPool<Item*> pool = MakePool(10, 10);
    Item* item = pool.Get();
    pool.Release(item);
    events.clear();

    // In a debug build the statement dies in a child process, which leaves this process's pool and
    // events untouched. With NDEBUG it runs right here and must change nothing, so the checks
    // below hold either way.
    EXPECT_DEBUG_DEATH(pool.Release(item), "released to its pool twice");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pool.CountInactive(), 1);
    // Had the item been kept twice, one would still be left after this Get.
    pool.Get();
    EXPECT_EQ(pool.CountInactive(), 0);
}

// std::weak_ptr has no equality operator, so the pool must compile without comparing handles. Only
// the create callback is given here; the others are optional.
TEST(ObjectPoolHandleTest, HandlesThatCannotBeComparedArePooledToo) {
    auto owner = std::make_shared<int>(7);
    ObjectPool<std::weak_ptr<int>> pool([&] { return std::weak_ptr<int>(owner); });
    std::weak_ptr<int> handle = pool.Get();
    pool.Release(handle);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(*pool.Get().lock(), 7);
}
