#pragma once
#include "core/BigAmount.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Pairs of amounts for the amount benchmarks, made by the same 32-bit generator as
// bench/compare/amounts.mjs, so the JavaScript comparison times the very same values.
namespace AmountMix {

constexpr int kCount = 1024;
using Pairs = std::vector<std::pair<BigAmount, BigAmount>>;

class Numbers {
public:
    explicit Numbers(uint32_t seed) : x(seed) {}
    uint32_t Next() { return x = x * 1664525u + 1013904223u; }

private:
    uint32_t x;
};

// Mantissa in [1, 10) with three decimals, exponent from `low` to `high`.
inline std::pair<double, int64_t> Amount(Numbers& random, int64_t low, int64_t high) {
    const double mantissa = 1 + static_cast<double>(random.Next() % 9000) / 1000;
    const int64_t exponent = low + static_cast<int64_t>(random.Next() % static_cast<uint32_t>(high - low + 1));
    return {mantissa, exponent};
}

// Pairs within a few digits of each other, as prices and balances of one stage are.
inline Pairs ClosePairs() {
    Numbers random(7);
    Pairs pairs;
    for (int i = 0; i < kCount; ++i) {
        const auto [m, e] = Amount(random, 0, 30);
        const auto [n, gap] = Amount(random, 0, 6);
        pairs.emplace_back(BigAmount::FromParts(m, e), BigAmount::FromParts(n, std::max<int64_t>(0, e - gap)));
    }
    return pairs;
}

// Pairs whose exponents lie more than 17 apart: one term cannot show in the other.
inline Pairs FarPairs() {
    Numbers random(11);
    Pairs pairs;
    for (int i = 0; i < kCount; ++i) {
        const auto [m, e] = Amount(random, 0, 40);
        const auto [n, gap] = Amount(random, 18, 60);
        pairs.emplace_back(BigAmount::FromParts(m, e + gap), BigAmount::FromParts(n, e));
    }
    return pairs;
}

}  // namespace AmountMix
