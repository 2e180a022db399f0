#include "core/IdleUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <cstdint>
#include <limits>

namespace {

// The growth rate is a 32-bit float on purpose: every price in the game is tuned to its widened
// value 1.10000002384185791015625, not to 1.1.
constexpr float kGrowth = 1.1f;

struct SuffixRow {
    int64_t Power;  // of ten: threshold and divisor
    const char* Format;
    char Suffix;
};

// Tested from the top; thousands keep one decimal, every larger suffix two.
constexpr SuffixRow kSuffixes[] = {
    {21, "F2", 's'}, {18, "F2", 'Q'}, {15, "F2", 'q'}, {12, "F2", 't'},
    {9, "F2", 'b'},  {6, "F2", 'm'},  {3, "F1", 'k'},
};

// level + added as a power; a damaged save can hold any level, so the sum saturates instead of
// overflowing.
int PowerFor(int level, int added) {
    const int64_t sum = static_cast<int64_t>(level) + added;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

BigAmount RoundToMultiple(const BigAmount& raw, int step) {
    const BigAmount granularity(step);
    const BigAmount price = (raw.Round() / granularity).Round() * granularity;
    // The product can sit an ulp off its whole number (36 as 35.999999999999996); rounding the
    // already whole price makes it equal to the same amount earned, so exactly enough money buys it.
    return price.Round();
}

}  // namespace

BigAmount IdleUtils::GetTrapCost(int level) {
    return RoundToMultiple(BigAmount(4).Pow(PowerFor(level, 3)), 100);
}

BigAmount IdleUtils::GetSpeedCost(int level) {
    return RoundToMultiple(BigAmount(2.5).Pow(PowerFor(level, 4)) * BigAmount(level), 50);
}

BigAmount IdleUtils::GetEnemyCost(int level) {
    return RoundToMultiple(BigAmount(static_cast<int64_t>(level) + 1) * BigAmount(kGrowth).Pow(PowerFor(level, 11)), 3);
}

BigAmount IdleUtils::GetUpgradeCost(int level, int offset) {
    const int power = PowerFor(PowerFor(level, offset), 14);
    return RoundToMultiple(BigAmount(level) * BigAmount(kGrowth).Pow(power), 5);
}

namespace {

// The suffix forms of positive amounts whose quotient has at most three whole digits, in integer
// arithmetic. The full rules round the shortest decimal text of the quotient half away from zero;
// that differs from rounding the binary value only when the value sits within rounding noise of a
// half, so those few go the long way.
std::optional<std::string> QuickSuffixForm(const BigAmount& number) {
    if (!(number.Mantissa >= 1 && number.Mantissa < 10) || number.Exponent < 3) return std::nullopt;
    const SuffixRow* row = std::find_if(std::begin(kSuffixes), std::end(kSuffixes),
                                        [&](const SuffixRow& r) { return number.Exponent >= r.Power; });
    const int64_t wholeDigits = number.Exponent - row->Power + 1;
    // Up to ten whole digits the scaled value stays far inside a double's whole numbers.
    if (wholeDigits > 10) return std::nullopt;
    const int decimals = row->Format[1] - '0';
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const double unit = kPowers[decimals];
    const double scaled = number.Mantissa * kPowers[wholeDigits - 1 + decimals];
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // Rounding noise of the scaling and of the quotient's own rounding: a few ulps of the value.
    if (std::abs(fraction - 0.5) < std::max(1e-6, scaled * 1e-13)) return std::nullopt;
    const auto units = static_cast<uint64_t>(lower) + (fraction > 0.5 ? 1u : 0u);
    const auto unitCount = static_cast<uint64_t>(unit);

    std::array<char, 24> text{};
    char* end = std::to_chars(text.data(), text.data() + text.size(), units / unitCount).ptr;
    if (const uint64_t cents = units % unitCount; cents != 0) {
        *end++ = '.';
        if (decimals == 2 && cents < 10) *end++ = '0';
        end = std::to_chars(end, text.data() + text.size(), cents).ptr;
    }
    *end++ = row->Suffix;
    return std::string(text.data(), end);
}

}  // namespace

std::string IdleUtils::FormatNumber(const BigAmount& number) {
    if (std::optional<std::string> quick = QuickSuffixForm(number)) return *std::move(quick);
    return FormatNumberByTheFullRules(number);
}

std::string IdleUtils::FormatNumberByTheFullRules(const BigAmount& number) {
    // Not-a-number and the infinities read as themselves rather than with a suffix glued on.
    if (!number.IsFinite() || number < BigAmount(1000)) return number.ToString();
    for (const SuffixRow& row : kSuffixes) {
        const BigAmount threshold = BigAmount::FromParts(1, row.Power);
        if (number >= threshold) return PostformatNumber((number / threshold).ToString(row.Format) + row.Suffix);
    }
    return number.ToString();  // not reached: 1000 meets the last row
}

std::string IdleUtils::PostformatNumber(std::string formatted) {
    if (formatted.empty()) return formatted;
    const char suffix = formatted.back();
    formatted.pop_back();
    if (formatted.ends_with(".0") || formatted.ends_with(".00")) formatted.erase(formatted.find('.'));
    formatted += suffix;
    return formatted;
}
