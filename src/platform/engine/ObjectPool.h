#pragma once
#include <algorithm>
#include <cassert>
#include <concepts>
#include <functional>
#include <utility>
#include <vector>

// Keeps released objects for reuse so that frequent short-lived things (enemies, arrows, floating
// texts) are not built and torn down all the time. T is a handle (a pointer, a Ref) to an object the
// engine owns; the pool only stores handles and leaves creating and destroying to its callbacks.
//
// Get pops the most recently released object, or creates one when none is kept, then runs onGet.
// Release runs onRelease, then keeps the object, or hands it to onDestroy when `maxSize` are kept.
// Nothing is created ahead of need; `defaultCapacity` only reserves room.
// Dropping the pool leaves its kept objects to their owner; Clear() destroys them.
template <typename T>
class ObjectPool {
public:
    using Callback = std::function<void(const T&)>;

    explicit ObjectPool(std::function<T()> create, Callback onGet = {}, Callback onRelease = {},
                        Callback onDestroy = {}, int defaultCapacity = 10, int maxSize = 10000)
        : create(std::move(create)), onGet(std::move(onGet)), onRelease(std::move(onRelease)),
          onDestroy(std::move(onDestroy)), maxSize(std::max(maxSize, 0)) {
        inactive.reserve(std::clamp(defaultCapacity, 0, this->maxSize));
    }

    T Get() {
        T item = Take();
        if (onGet) onGet(item);
        return item;
    }

    void Release(T item) {
        if (IsKept(item)) {
            // Keeping it twice would hand one object to two users later.
            assert(false && "object released to its pool twice");
            return;
        }
        if (onRelease) onRelease(item);
        if (CountInactive() < maxSize) {
            inactive.push_back(std::move(item));
        } else {
            --countAll;
            if (onDestroy) onDestroy(item);
        }
    }

    // Destroys the kept objects; objects that are out stay counted and may still be released.
    void Clear() {
        std::vector<T> kept = std::exchange(inactive, {});
        countAll -= int(kept.size());
        if (onDestroy) {
            for (const T& item : kept) onDestroy(item);
        }
    }

    int CountInactive() const { return int(inactive.size()); }
    // Objects created and not yet destroyed, whether kept or out.
    int CountAll() const { return countAll; }
    int CountActive() const { return countAll - CountInactive(); }

private:
    T Take() {
        if (inactive.empty()) {
            ++countAll;
            return create();
        }
        T item = std::move(inactive.back());
        inactive.pop_back();
        return item;
    }

    // Handles that cannot be compared (weak_ptr) are not checked.
    bool IsKept(const T& item) const {
        if constexpr (std::equality_comparable<T>) {
            return std::find(inactive.begin(), inactive.end(), item) != inactive.end();
        } else {
            return false;
        }
    }

    std::function<T()> create;
    Callback onGet;
    Callback onRelease;
    Callback onDestroy;
    int maxSize;
    int countAll = 0;
    std::vector<T> inactive;
};
