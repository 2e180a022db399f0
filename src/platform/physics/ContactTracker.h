#pragma once
#include <cstdint>
#include <span>
#include <vector>

class Collider;
class btPersistentManifold;

// One touching pair of colliders seen after a step. `a` joined the world before `b`.
struct ContactPair {
    uint64_t key = 0;  // both join serials; unique while both stay in the world
    Collider* a = nullptr;
    Collider* b = nullptr;
    const btPersistentManifold* manifold = nullptr;  // where its contact points are; nullptr for a swept pass
    bool deep = false;  // the shapes overlap; a shallow pair only keeps a contact that already exists

    static ContactPair Make(Collider& first, uint32_t firstSerial, Collider& second, uint32_t secondSerial, bool deep,
                            const btPersistentManifold* manifold);
};

// A set of pair keys, open addressed, kept with its storage between steps. Key 0 never occurs
// (serials start at 1), so it marks a free slot.
class PairKeySet {
public:
    // Empties the set and makes room for `count` keys without growing.
    void Reset(std::size_t count);
    // False when the key was already there.
    bool Insert(uint64_t key);
    bool Contains(uint64_t key) const;
    std::size_t Size() const { return size; }

private:
    std::size_t SlotOf(uint64_t key) const;

    std::vector<uint64_t> slots;  // a power of two, at most half full
    std::size_t size = 0;
};

// Remembers which pairs touched after the previous step so that each entry is reported once. A pair
// starts touching when its shapes overlap and stops when Bullet drops its last contact point, a
// little beyond; so a resting contact cannot flicker in and out. Storage is kept between steps.
class ContactTracker {
public:
    void Begin() { candidates.clear(); }
    void Add(const ContactPair& pair) { candidates.push_back(pair); }
    // Settles this step's pairs and returns the ones that were not touching before, in key order.
    // A pair seen several times enters with one of its deep sightings.
    std::span<const ContactPair> Finish();

private:
    std::vector<ContactPair> candidates;
    PairKeySet touching;
    PairKeySet next;
    std::vector<ContactPair> entered;
};
