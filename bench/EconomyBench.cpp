#include "core/BigAmount.h"
#include "core/IdleUtils.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

namespace {

// Amounts as the game meets them: a fresh stage's pocket money, mid-game prices, and amounts past
// the range of a double.
const std::array<BigAmount, 8> kAmounts = {
    BigAmount(6),
    BigAmount(999),
    BigAmount(12345),
    BigAmount(1048600),
    BigAmount(2.5e9),
    BigAmount::FromParts(1.5, 25),
    BigAmount::FromParts(7.25, 310),
    BigAmount::FromParts(3.3, 5000),
};

void BM_BigAmountAdd(benchmark::State& state) {
    BigAmount total = 0;
    size_t i = 0;
    for (auto _ : state) {
        total += kAmounts[i++ % kAmounts.size()];
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BigAmountAdd);

void BM_BigAmountMultiply(benchmark::State& state) {
    const BigAmount factor = BigAmount(1.1f);
    size_t i = 0;
    for (auto _ : state) {
        BigAmount product = kAmounts[i++ % kAmounts.size()] * factor;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_BigAmountMultiply);

void BM_BigAmountCompare(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const bool affordable = kAmounts[i % kAmounts.size()] >= kAmounts[(i + 3) % kAmounts.size()];
        ++i;
        benchmark::DoNotOptimize(affordable);
    }
}
BENCHMARK(BM_BigAmountCompare);

// The HUD formats every money, gold and price label each frame.
void BM_FormatNumber(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        std::string text = IdleUtils::FormatNumber(kAmounts[i++ % kAmounts.size()]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
