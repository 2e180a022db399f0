#include "platform/physics/ContactTracker.h"

#include <algorithm>

ContactPair ContactPair::Make(Collider& first, uint32_t firstSerial, Collider& second, uint32_t secondSerial, bool deep,
                              const btPersistentManifold* manifold) {
    const bool inOrder = firstSerial < secondSerial;
    const uint64_t low = inOrder ? firstSerial : secondSerial;
    const uint64_t high = inOrder ? secondSerial : firstSerial;
    return {low << 32 | high, inOrder ? &first : &second, inOrder ? &second : &first, manifold, deep};
}

std::span<const ContactPair> ContactTracker::Finish() {
    // Within a key the deep sightings come first, so the one kept carries overlapping contact points.
    std::sort(candidates.begin(), candidates.end(), [](const ContactPair& x, const ContactPair& y) {
        return x.key != y.key ? x.key < y.key : x.deep > y.deep;
    });
    next.clear();
    entered.clear();
    for (std::size_t i = 0; i < candidates.size();) {
        const ContactPair& pair = candidates[i];
        const bool wasTouching = std::binary_search(touching.begin(), touching.end(), pair.key);
        if (pair.deep || wasTouching) {
            next.push_back(pair.key);
            if (!wasTouching) entered.push_back(pair);
        }
        while (i < candidates.size() && candidates[i].key == pair.key) ++i;
    }
    touching.swap(next);
    return entered;
}
