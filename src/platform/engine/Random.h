#pragma once
#include <cstdint>
#include <random>

// The engine's seeded random source. Its own mapping from the generator's bits to ranges (rather
// than the standard distributions) keeps runs identical across standard libraries.
class Random {
public:
    explicit Random(uint32_t seed = 1) : engine(seed) {}

    void Seed(uint32_t seed) { engine.seed(seed); }
    // A float in [0, 1].
    float Value() { return static_cast<float>(engine()) / 4294967295.0f; }
    // A float in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // An int in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(engine()) * span) >> 32));
    }

private:
    std::mt19937 engine;
};
