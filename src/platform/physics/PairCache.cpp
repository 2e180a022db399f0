#include "platform/physics/PairCache.h"

#include <algorithm>
#include <cstdint>

namespace {

// The record index travels with the pair when Bullet moves pairs about; 0 means none.
int RecordOf(const void* info) { return static_cast<int>(reinterpret_cast<std::intptr_t>(info)) - 1; }
void* InfoFor(int record) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(record) + 1); }

}  // namespace

// Room for the pairs of any collider that leaves in play, so that leaving allocates nothing; only
// large fixed volumes, which leave with their scene, have more.
PairCache::PairCache() { pairIndices.reserve(256); }

btCollisionObject* PairCache::ObjectOf(const btBroadphaseProxy& proxy) {
    return static_cast<btCollisionObject*>(proxy.m_clientObject);
}

int PairCache::FirstOf(const btBroadphaseProxy& proxy) {
    const btCollisionObject* object = ObjectOf(proxy);
    return object ? object->getUserIndex3() : kNone;
}

int PairCache::SideOf(const Record& record, const btBroadphaseProxy& proxy) {
    return record.proxies[0] == &proxy ? 0 : 1;
}

void PairCache::Link(int index, int side) {
    Record& record = records[static_cast<std::size_t>(index)];
    btCollisionObject* object = ObjectOf(*record.proxies[side]);
    if (!object) return;
    const int first = object->getUserIndex3();
    record.previous[side] = kNone;
    record.next[side] = first;
    if (first != kNone) {
        Record& next = records[static_cast<std::size_t>(first)];
        next.previous[SideOf(next, *record.proxies[side])] = index;
    }
    object->setUserIndex3(index);
}

void PairCache::Unlink(int index, int side) {
    Record& record = records[static_cast<std::size_t>(index)];
    btCollisionObject* object = ObjectOf(*record.proxies[side]);
    if (!object) return;
    const btBroadphaseProxy& proxy = *record.proxies[side];
    if (record.previous[side] != kNone) {
        Record& previous = records[static_cast<std::size_t>(record.previous[side])];
        previous.next[SideOf(previous, proxy)] = record.next[side];
    } else {
        object->setUserIndex3(record.next[side]);
    }
    if (record.next[side] != kNone) {
        Record& next = records[static_cast<std::size_t>(record.next[side])];
        next.previous[SideOf(next, proxy)] = record.previous[side];
    }
}

std::size_t PairCache::PartnerCount(const btBroadphaseProxy& proxy) const {
    std::size_t count = 0;
    for (int index = FirstOf(proxy); index != kNone;) {
        const Record& record = records[static_cast<std::size_t>(index)];
        index = record.next[SideOf(record, proxy)];
        ++count;
    }
    return count;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() == before) return pair;

    int index = firstFree;
    if (index != kNone) {
        firstFree = records[static_cast<std::size_t>(index)].next[0];
    } else {
        index = static_cast<int>(records.size());
        records.emplace_back();
    }
    records[static_cast<std::size_t>(index)].proxies = {pair->m_pProxy0, pair->m_pProxy1};
    Link(index, 0);
    Link(index, 1);
    pair->m_internalInfo1 = InfoFor(index);
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() == before) return info;

    const int index = RecordOf(info);
    Unlink(index, 0);
    Unlink(index, 1);
    records[static_cast<std::size_t>(index)] = Record{};
    records[static_cast<std::size_t>(index)].next[0] = firstFree;
    firstFree = index;
    return nullptr;  // what the pair held for its user: nothing
}

void PairCache::CollectPairIndices(const btBroadphaseProxy& proxy) {
    pairIndices.clear();
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (int index = FirstOf(proxy); index != kNone;) {
        const Record& record = records[static_cast<std::size_t>(index)];
        const btBroadphasePair* pair = findPair(record.proxies[0], record.proxies[1]);
        pairIndices.push_back(static_cast<int>(pair - first));
        index = record.next[SideOf(record, proxy)];
    }
    std::sort(pairIndices.begin(), pairIndices.end());
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!ObjectOf(*proxy)) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // Bullet's walk frees the algorithms by rising index; their pool hands memory back in that order.
    CollectPairIndices(*proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (const int index : pairIndices) cleanOverlappingPair(pairs[index], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!ObjectOf(*proxy)) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // Bullet's walk goes up the array, and each removal moves the last pair into the hole, where the
    // walk looks again. So the lowest index goes first, and when the last pair was one of ours too it
    // takes the hole's index, which is again the lowest.
    CollectPairIndices(*proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    std::size_t next = 0;
    while (next < pairIndices.size()) {
        const int index = pairIndices[next];
        const int last = pairs.size() - 1;
        const btBroadphasePair pair = pairs[index];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != index && pairIndices.back() == last) {
            pairIndices.pop_back();
        } else {
            ++next;
        }
    }
}
