/*
 * Turns the contacts seen in one step into the list of pairs that have just begun to touch. The
 * caller runs Begin, Add for each sighting, then Finish, which checks them against the previous
 * step's keys and builds the set for the next. The returned span points into the tracker's own
 * storage and holds until the next Finish.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <bit>

ContactPair ContactPair::Make(Collider& first, uint32_t firstSerial, Collider& second, uint32_t secondSerial, bool deep,
                              const btPersistentManifold* manifold) {
    const bool inOrder = firstSerial < secondSerial;
    const uint64_t low = inOrder ? firstSerial : secondSerial;
    const uint64_t high = inOrder ? secondSerial : firstSerial;
    // Serials 7 and 3 give 3 << 32 | 7 in either argument order, so both sightings share one key.
    return {low << 32 | high, inOrder ? &first : &second, inOrder ? &second : &first, manifold, deep};
}

void PairKeySet::Reset(std::size_t count) {
    // Twenty keys ask for 64 slots; at least half stay free, which is what ends the probe loops
    // below.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(count * 2, 16));
    if (slots.size() < wanted) {
        slots.assign(wanted, 0);
    } else {
        std::fill(slots.begin(), slots.end(), 0);
    }
    size = 0;
}

std::size_t PairKeySet::SlotOf(uint64_t key) const {
    // Fibonacci hashing: serials are small and dense, the high bits of the product are not.
    const int shift = 64 - std::countr_zero(slots.size());
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

bool PairKeySet::Insert(uint64_t key) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
        if (slots[slot] == key) return false;
        if (slots[slot] == 0) {
            slots[slot] = key;
            ++size;
            return true;
        }
    }
}

bool PairKeySet::Contains(uint64_t key) const {
    // Also covers a set that was never Reset, whose table has no slot to probe.
    if (size == 0) return false;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
        if (slots[slot] == key) return true;
        if (slots[slot] == 0) return false;
    }
}

std::span<const ContactPair> ContactTracker::Finish() {
    next.Reset(candidates.size());
    entered.clear();
    for (const ContactPair& pair : candidates) {
        const bool wasTouching = touching.Contains(pair.key);
        // A shallow sighting only keeps a contact going; a new one needs the shapes to overlap.
        if (!pair.deep && !wasTouching) continue;
        // Insert is false for a repeat sighting, so a pair enters once; a new pair's shallow
        // sightings were skipped above without taking its key.
        if (next.Insert(pair.key) && !wasTouching) entered.push_back(pair);
    }
    std::sort(entered.begin(), entered.end(), [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    std::swap(touching, next);
    return entered;
}
