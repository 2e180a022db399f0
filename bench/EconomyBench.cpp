/*
 * Times addition, multiplication, comparison and formatting of big amounts in two ways. The first
 * group cycles through eight fixed amounts of very different sizes. The second walks generated
 * pairs through one shared loop, which takes the operation as a lambda. Tables and pairs are built
 * before the timed loops start.
 */
#include "AmountMix.h"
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
        // From the eighth addition on, the total is at least 3.3e5000, so the seven smaller
        // amounts then meet a far larger exponent.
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
        // The offset of 3 gives both outcomes: at i = 0, 6 >= 1048600 is false, and at i = 5 the
        // right index wraps to 0, so 1.5e25 >= 6 is true.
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

// The same values and operations as bench/compare/bigamount.mjs, for the side-by-side figures.
const AmountMix::Pairs kClose = AmountMix::ClosePairs();
const AmountMix::Pairs kFar = AmountMix::FarPairs();

template <typename Operation>
void RunPairs(benchmark::State& state, const AmountMix::Pairs& pairs, Operation operation) {
    // Masking equals a modulo only for a power of two: 1023 + 1 = 1024, and 1024 & 1023 = 0. The
    // pair lists must hold kCount entries, as the index runs over that whole range.
    static_assert((AmountMix::kCount & (AmountMix::kCount - 1)) == 0, "the index wraps by a mask");
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i];
        i = (i + 1) & (AmountMix::kCount - 1);
        // Held by value, so for formatting the time includes creating and destroying the string.
        auto result = operation(a, b);
        benchmark::DoNotOptimize(result);
    }
}

void BM_AmountAddClose(benchmark::State& state) {
    RunPairs(state, kClose, [](const BigAmount& a, const BigAmount& b) { return a + b; });
}
BENCHMARK(BM_AmountAddClose);

// The gap is at least 18 here, for instance exponents 28 and 10, so this shows the cost of adding
// a term too small to matter.
void BM_AmountAddFar(benchmark::State& state) {
    RunPairs(state, kFar, [](const BigAmount& a, const BigAmount& b) { return a + b; });
}
BENCHMARK(BM_AmountAddFar);

void BM_AmountMultiply(benchmark::State& state) {
    RunPairs(state, kClose, [](const BigAmount& a, const BigAmount& b) { return a * b; });
}
BENCHMARK(BM_AmountMultiply);

void BM_AmountCompare(benchmark::State& state) {
    RunPairs(state, kClose, [](const BigAmount& a, const BigAmount& b) { return a >= b; });
}
BENCHMARK(BM_AmountCompare);

void BM_AmountFormatNumber(benchmark::State& state) {
    RunPairs(state, kClose, [](const BigAmount& a, const BigAmount&) { return IdleUtils::FormatNumber(a); });
}
BENCHMARK(BM_AmountFormatNumber);

}  // namespace
