#include "platform/physics/PairCache.h"

#include <algorithm>

btCollisionObject* PairCache::ObjectOf(const btBroadphaseProxy& proxy) {
    return static_cast<btCollisionObject*>(proxy.m_clientObject);
}

std::vector<btBroadphaseProxy*>* PairCache::PartnersOf(const btBroadphaseProxy& proxy) {
    const btCollisionObject* object = ObjectOf(proxy);
    const int slot = object ? object->getUserIndex3() : -1;
    return slot >= 0 ? &partners[static_cast<std::size_t>(slot)] : nullptr;
}

void PairCache::AddPartner(const btBroadphaseProxy& proxy, btBroadphaseProxy* partner) {
    btCollisionObject* object = ObjectOf(proxy);
    if (!object) return;
    if (auto* list = PartnersOf(proxy)) {
        list->push_back(partner);
        return;
    }
    int slot = 0;
    if (freeSlots.empty()) {
        slot = static_cast<int>(partners.size());
        partners.emplace_back();
    } else {
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    object->setUserIndex3(slot);
    partners[static_cast<std::size_t>(slot)].push_back(partner);
}

void PairCache::Forget(btBroadphaseProxy& proxy, const btBroadphaseProxy& partner) {
    auto* list = PartnersOf(proxy);
    if (!list) return;
    const auto it = std::find(list->begin(), list->end(), &partner);
    if (it == list->end()) return;
    *it = list->back();
    list->pop_back();
}

std::size_t PairCache::PartnerCount(const btBroadphaseProxy& proxy) const {
    const btCollisionObject* object = ObjectOf(proxy);
    const int slot = object ? object->getUserIndex3() : -1;
    return slot >= 0 ? partners[static_cast<std::size_t>(slot)].size() : 0;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() != before) {
        AddPartner(*a, b);
        AddPartner(*b, a);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() != before) {
        Forget(*a, *b);
        Forget(*b, *a);
    }
    return userData;
}

const std::vector<int>& PairCache::PairIndicesOf(btBroadphaseProxy& proxy) {
    pairIndices.clear();
    if (const auto* list = PartnersOf(proxy)) {
        const btBroadphasePair* first = getOverlappingPairArrayPtr();
        for (btBroadphaseProxy* partner : *list) {
            if (const btBroadphasePair* pair = findPair(&proxy, partner)) {
                pairIndices.push_back(static_cast<int>(pair - first));
            }
        }
    }
    std::sort(pairIndices.begin(), pairIndices.end());
    return pairIndices;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!ObjectOf(*proxy)) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // Bullet's walk frees the algorithms by rising index; their pool hands memory back in that order.
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (const int index : PairIndicesOf(*proxy)) cleanOverlappingPair(pairs[index], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    btCollisionObject* object = ObjectOf(*proxy);
    if (!object) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // Bullet's walk goes up the array, and each removal moves the last pair into the hole, where the
    // walk looks again. So the lowest index goes first, and when the last pair was one of ours too it
    // takes the hole's index, which is again the lowest.
    std::vector<int>& indices = pairIndices;
    PairIndicesOf(*proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    std::size_t next = 0;
    while (next < indices.size()) {
        const int index = indices[next];
        const int last = pairs.size() - 1;
        const btBroadphasePair pair = pairs[index];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != index && indices.back() == last) {
            indices.pop_back();
        } else {
            ++next;
        }
    }
    if (const int slot = object->getUserIndex3(); slot >= 0) {
        partners[static_cast<std::size_t>(slot)].clear();
        freeSlots.push_back(slot);
        object->setUserIndex3(-1);
    }
}
