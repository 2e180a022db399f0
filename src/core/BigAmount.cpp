#include "core/BigAmount.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr int64_t kMaxDoubleExponent = 308;
constexpr int64_t kMinDoubleExponent = -324;
// A double holds at most 17 significant digits; a term further down than that cannot show in a sum.
constexpr uint64_t kSignificantDigits = 17;
// Sums are rounded to this many decimals of the larger term's mantissa.
constexpr int64_t kSumDigits = 14;
// From here on every double is a whole number.
constexpr int64_t kWholeFromExponent = 17;

// Parsed from text so that every entry is the correctly rounded power; repeated multiplication
// drifts by several ulps past 10^22.
double PowerOfTen(int64_t k) {
    static const std::array<double, kMaxDoubleExponent + 1> powers = [] {
        std::array<double, kMaxDoubleExponent + 1> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            const std::string text = "1e" + std::to_string(i);
            std::from_chars(text.data(), text.data() + text.size(), table[i]);
        }
        return table;
    }();
    return powers[static_cast<size_t>(k)];
}

// value × 10^k for |k| up to 608. Dividing by an exact power of ten rounds once, where
// multiplying by an inexact 10^-k would round twice, so negative k divides.
double ScaleByPowerOfTen(double value, int64_t k) {
    // Two steps near the ends of the range, so a subnormal or huge value neither overflows nor
    // underflows on the way.
    if (k > 300) {
        value *= PowerOfTen(300);
        k -= 300;
    } else if (k < -300) {
        value /= PowerOfTen(300);
        k += 300;
    }
    return k >= 0 ? value * PowerOfTen(k) : value / PowerOfTen(-k);
}

bool IsNormal(const BigAmount& x) {
    const double magnitude = std::abs(x.Mantissa);
    return magnitude >= 1 && magnitude < 10;
}

BigAmount Normal(const BigAmount& x) { return IsNormal(x) ? x : BigAmount::FromParts(x.Mantissa, x.Exponent); }

// The special double of a non-finite amount; 0 for a finite one, which is all that matters next to
// an infinity or a not-a-number.
double SpecialPart(const BigAmount& x) { return x.IsFinite() ? 0.0 : x.Mantissa; }

int Sign(double value) { return (value > 0) - (value < 0); }

// An amount whose exponent left the int64 range: past the top it holds at the largest magnitude of
// its sign (finite, so it still saves and compares), below the bottom it is 0. Only a hand-edited
// save comes near either end.
BigAmount BeyondExponentRange(double mantissa, bool aboveTop) {
    if (!aboveTop) return BigAmount();
    return BigAmount::Raw(std::copysign(std::nextafter(10.0, 0.0), mantissa), std::numeric_limits<int64_t>::max());
}

double RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;  // exact for every double
    if (fraction > 0.5) return lower + 1;
    if (fraction < 0.5) return lower;
    return std::fmod(lower, 2) == 0 ? lower : lower + 1;
}

// The powers of ten a double holds exactly, from literals.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value × 10^k for |k| within the exact powers; the same single rounding as ScaleByPowerOfTen.
double ScaleExactly(double value, int64_t k) {
    return k >= 0 ? value * kExactPowers[static_cast<size_t>(k)] : value / kExactPowers[static_cast<size_t>(-k)];
}

// RoundHalfToEven for |value| below 2^52, where adding 2^52 leaves no fraction: the addition itself
// rounds, to the nearest with halves to even.
double RoundSmallHalfToEven(double value) {
    constexpr double kNoFraction = 4503599627370496.0;  // 2^52
    const double magnitude = std::abs(value);
    return std::copysign((magnitude + kNoFraction) - kNoFraction, value);
}

// Characters of the shortest text that reads back as `value`.
std::size_t ShortestLength(double value) {
    std::array<char, 32> text{};
    return static_cast<std::size_t>(std::to_chars(text.data(), text.data() + text.size(), value).ptr - text.data());
}

bool SameFields(const BigAmount& a, const BigAmount& b) { return a.Mantissa == b.Mantissa && a.Exponent == b.Exponent; }

// The double a finite, normal amount in the double range was made from. Scaling the mantissa back
// can land an ulp or two off it (584.057 comes back as 584.0570000000001), so the doubles next to
// the product are tried too: of those that give back exactly this mantissa and exponent, the one
// with the shortest text, the nearest to the product on a tie. Nullopt when none does: the amount
// did not come from a double (a product's rounding noise, say).
std::optional<double> HeldDouble(const BigAmount& normal, double product) {
    std::optional<double> best;
    std::size_t bestLength = 0;
    const double down1 = std::nextafter(product, -INFINITY);
    const double up1 = std::nextafter(product, INFINITY);
    for (const double candidate : {product, down1, up1, std::nextafter(down1, -INFINITY), std::nextafter(up1, INFINITY)}) {
        if (!std::isfinite(candidate) || !SameFields(BigAmount::FromParts(candidate, 0), normal)) continue;
        const std::size_t length = ShortestLength(candidate);
        if (!best || length < bestLength) {
            best = candidate;
            bestLength = length;
        }
    }
    return best;
}

// The held double of an amount the double range holds exactly, else nullopt.
std::optional<double> ExactDouble(const BigAmount& normal) {
    if (!normal.IsFinite()) return std::nullopt;
    if (normal.Mantissa == 0) return 0.0;
    const double value = normal.ToDouble();
    if (!std::isnormal(value) || !SameFields(BigAmount::FromParts(value, 0), normal)) return std::nullopt;
    return value;
}

// value = 0.Digits × 10^Point, Digits without leading zeros; empty Digits is zero.
struct DecimalForm {
    bool Negative = false;
    std::string Digits;
    int64_t Point = 0;
};

// The shortest digits that read back as `value`, with the decimal exponent of the first digit.
void ShortestDigits(double value, std::string& digits, int64_t& exponent) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), std::abs(value), std::chars_format::scientific);
    const char* cursor = text.data();
    digits.assign(1, *cursor++);
    if (*cursor == '.') {
        for (++cursor; *cursor != 'e'; ++cursor) digits += *cursor;
    }
    ++cursor;  // 'e'
    if (*cursor == '+') ++cursor;
    exponent = 0;
    std::from_chars(cursor, result.ptr, exponent);
}

DecimalForm ToDecimal(const BigAmount& normal) {
    DecimalForm form;
    if (normal.Mantissa == 0) return form;
    form.Negative = normal.Mantissa < 0;
    int64_t exponent = 0;
    // An amount that is whole once converted prints as that whole number, not as the mantissa's
    // rounding noise (300 rather than 299.99999999999997 out of a product).
    const bool mayBeWhole = normal.Exponent >= 0 && normal.Exponent < kWholeFromExponent;
    const double asDouble = mayBeWhole ? normal.ToDouble() : 0.0;
    if (mayBeWhole && asDouble == std::floor(asDouble)) {
        ShortestDigits(asDouble, form.Digits, exponent);
        form.Point = exponent + 1;
        return form;
    }
    ShortestDigits(normal.Mantissa, form.Digits, exponent);
    exponent += normal.Exponent;
    // An amount made from a double reads as that double's shortest text: 584.057, where the mantissa
    // is 5.8405700000000005. From 10^17 on every double is whole and its last digits are noise of the
    // conversion, so there the mantissa's digits win when they are fewer (1.5e25 from its parts).
    if (const std::optional<double> held = ExactDouble(normal)) {
        std::string digits;
        int64_t heldExponent = 0;
        ShortestDigits(*held, digits, heldExponent);
        if (normal.Exponent < kWholeFromExponent || digits.size() <= form.Digits.size()) {
            form.Digits = std::move(digits);
            exponent = heldExponent;
        }
    }
    form.Point = exponent + 1;
    return form;
}

// Straight from the mantissa, whose digits start at 10^0 in normal form: the exponent may be at
// either end of its range, where the decimal point's position would not fit.
std::string ScientificText(const BigAmount& normal) {
    std::string digits;
    int64_t exponent = 0;
    ShortestDigits(normal.Mantissa, digits, exponent);
    std::string text = normal.Mantissa < 0 ? "-" : "";
    text += digits[0];
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "e" + std::to_string(normal.Exponent);
}

std::string GeneralText(const BigAmount& normal) {
    const DecimalForm form = ToDecimal(normal);
    if (form.Digits.empty()) return "0";
    const int64_t size = static_cast<int64_t>(form.Digits.size());
    std::string text = form.Negative ? "-" : "";
    if (form.Point >= size) {
        text += form.Digits;
        text.append(static_cast<size_t>(form.Point - size), '0');
    } else if (form.Point > 0) {
        text += form.Digits.substr(0, static_cast<size_t>(form.Point));
        text += '.';
        text += form.Digits.substr(static_cast<size_t>(form.Point));
    } else {
        text += "0.";
        text.append(static_cast<size_t>(-form.Point), '0');
        text += form.Digits;
    }
    return text;
}

std::string FixedText(const BigAmount& normal, int decimals) {
    DecimalForm form = ToDecimal(normal);
    std::string& digits = form.Digits;
    const int64_t keep = form.Point + decimals;  // digits left of the rounding position
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int64_t>(digits.size())) {
        const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (roundUp) {
            auto digit = digits.rbegin();
            for (; digit != digits.rend() && *digit == '9'; ++digit) *digit = '0';
            if (digit != digits.rend()) {
                ++*digit;
            } else {
                digits.insert(digits.begin(), '1');
                ++form.Point;
            }
        }
    }
    const bool anyNonZero = digits.find_first_not_of('0') != std::string::npos;
    auto digitAt = [&](int64_t index) {
        return index >= 0 && index < static_cast<int64_t>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
    };

    // Rounded to zero, a negative amount shows no sign.
    std::string text = form.Negative && anyNonZero ? "-" : "";
    if (form.Point <= 0) text += '0';
    for (int64_t i = 0; i < form.Point; ++i) text += digitAt(i);
    if (decimals > 0) {
        text += '.';
        for (int64_t i = form.Point; i < form.Point + decimals; ++i) text += digitAt(i);
    }
    return text;
}

// "F<n>" gives n, "F" alone 2; anything else -1, the general form.
int FixedDecimals(std::string_view format) {
    if (format.empty() || (format[0] != 'F' && format[0] != 'f')) return -1;
    if (format.size() == 1) return 2;
    int decimals = -1;
    const auto [end, error] = std::from_chars(format.data() + 1, format.data() + format.size(), decimals);
    if (error != std::errc() || end != format.data() + format.size() || decimals < 0 || decimals > 99) return -1;
    return decimals;
}

}  // namespace

BigAmount::BigAmount(int32_t value) : BigAmount(static_cast<double>(value)) {}
BigAmount::BigAmount(int64_t value) : BigAmount(static_cast<double>(value)) {}
BigAmount::BigAmount(float value) : BigAmount(static_cast<double>(value)) {}
BigAmount::BigAmount(double value) : BigAmount(FromParts(value, 0)) {}

BigAmount BigAmount::FromParts(double mantissa, int64_t exponent) {
    if (!std::isfinite(mantissa)) return Raw(mantissa, 0);
    if (mantissa == 0) return Raw(0, 0);
    const double magnitude = std::abs(mantissa);
    if (magnitude >= 1 && magnitude < 10) return Raw(mantissa, exponent);

    int64_t shift = static_cast<int64_t>(std::floor(std::log10(magnitude)));
    double scaled = ScaleByPowerOfTen(mantissa, -shift);
    // log10 and the scaling can each land an ulp on the wrong side of a power of ten (1e23 is
    // stored as 9.999...e22); step back into [1, 10).
    if (std::abs(scaled) >= 10) {
        scaled /= 10;
        ++shift;
    } else if (std::abs(scaled) < 1) {
        scaled *= 10;
        --shift;
    }
    int64_t result = 0;
    if (__builtin_add_overflow(exponent, shift, &result)) return BeyondExponentRange(scaled, shift > 0);
    return Raw(scaled, result);
}

BigAmount BigAmount::Raw(double mantissa, int64_t exponent) {
    BigAmount amount;
    amount.Mantissa = mantissa;
    amount.Exponent = exponent;
    return amount;
}

BigAmount BigAmount::NaN() { return Raw(std::numeric_limits<double>::quiet_NaN(), 0); }
BigAmount BigAmount::Infinity() { return Raw(std::numeric_limits<double>::infinity(), 0); }
BigAmount BigAmount::NegativeInfinity() { return Raw(-std::numeric_limits<double>::infinity(), 0); }

bool BigAmount::IsNaN() const { return std::isnan(Mantissa); }
bool BigAmount::IsInfinity() const { return std::isinf(Mantissa); }
bool BigAmount::IsFinite() const { return std::isfinite(Mantissa); }

double BigAmount::ToDouble() const {
    const BigAmount x = Normal(*this);
    if (!x.IsFinite() || x.Mantissa == 0) return x.Mantissa;
    if (x.Exponent > kMaxDoubleExponent) return x.Mantissa > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    if (x.Exponent < kMinDoubleExponent) return 0.0;

    const double result = ScaleByPowerOfTen(x.Mantissa, x.Exponent);
    if (!std::isfinite(result)) return result;
    if (x.Exponent >= 0) {
        const double whole = std::round(result);
        if (std::abs(whole - result) < 1e-10) return whole;
        // Past a million the spacing of doubles outgrows that tolerance and the product can miss by
        // an ulp (16777200 comes out as 16777200.000000002); an amount that is exactly the normal
        // form of a whole number still converts to it.
        if (whole / PowerOfTen(x.Exponent) == x.Mantissa) return whole;
    }
    if (!std::isnormal(result)) return result;
    return HeldDouble(x, result).value_or(result);
}

BigAmount BigAmount::Round() const {
    const BigAmount x = Normal(*this);
    if (!x.IsFinite() || x.Exponent >= kWholeFromExponent) return x;
    if (x.Exponent < -1) return BigAmount();
    return BigAmount(RoundHalfToEven(x.ToDouble()));
}

BigAmount BigAmount::Pow(int n) const {
    const BigAmount x = Normal(*this);
    if (!x.IsFinite() || x.Mantissa == 0) return BigAmount(std::pow(x.Mantissa, n));

    const double mantissa = std::pow(x.Mantissa, n);
    if (std::isnormal(mantissa)) {
        int64_t exponent = 0;
        if (__builtin_mul_overflow(x.Exponent, static_cast<int64_t>(n), &exponent)) {
            return BeyondExponentRange(mantissa, (x.Exponent > 0) == (n > 0));
        }
        return FromParts(mantissa, exponent);
    }

    // The mantissa's power left the double range (over it, or under it for a negative n). Squaring
    // folds the growth into the exponent and halves n. n / 2 truncates, so for an odd n the one
    // factor it drops is multiplied back in (divided out when n is negative).
    BigAmount result = (x * x).Pow(n / 2);
    if (n % 2 == 1) result *= x;
    if (n % 2 == -1) result /= x;
    return result;
}

std::string BigAmount::ToString() const { return ToString(std::string_view()); }

std::string BigAmount::ToString(std::string_view format) const {
    const BigAmount x = Normal(*this);
    if (x.IsNaN()) return "NaN";
    if (x.IsInfinity()) return x.Mantissa > 0 ? "Infinity" : "-Infinity";

    const int decimals = FixedDecimals(format);
    if (x.Exponent > kMaxDoubleExponent) return ScientificText(x);
    if (decimals >= 0) return FixedText(x, decimals);
    if (x.Exponent < kMinDoubleExponent) return ScientificText(x);
    return GeneralText(x);
}

BigAmount BigAmount::Add(const BigAmount& a, const BigAmount& b) {
    if (!a.IsFinite() || !b.IsFinite()) return BigAmount(SpecialPart(a) + SpecialPart(b));
    const BigAmount x = Normal(a);
    const BigAmount y = Normal(b);
    if (x.Mantissa == 0) return y;
    if (y.Mantissa == 0) return x;

    const BigAmount& larger = x.Exponent >= y.Exponent ? x : y;
    const BigAmount& smaller = x.Exponent >= y.Exponent ? y : x;
    // Unsigned, so that exponents from opposite ends of the int64 range cannot overflow the gap.
    const uint64_t gap = static_cast<uint64_t>(larger.Exponent) - static_cast<uint64_t>(smaller.Exponent);
    if (gap > kSignificantDigits) return larger;
    // Summed as a whole number of 15 significant digits, the decimal precision a double always
    // holds: whole amounts then add and subtract exactly (100 + 114 is 214, not an ulp below it,
    // so exactly enough money buys a price).
    const int64_t shift = kSumDigits - static_cast<int64_t>(gap);
    const double sum = RoundSmallHalfToEven(larger.Mantissa * kExactPowers[kSumDigits] + ScaleExactly(smaller.Mantissa, shift));
    if (sum == 0) return BigAmount();
    // A whole number below 2 × 10^15: its digit count is found by comparison, and one division
    // brings it into normal form.
    const double magnitude = std::abs(sum);
    int64_t digits = kSumDigits + 1;
    while (magnitude < kExactPowers[digits]) --digits;
    int64_t exponent = 0;
    if (__builtin_add_overflow(larger.Exponent, digits - kSumDigits, &exponent)) {
        return BeyondExponentRange(sum, digits - kSumDigits > 0);
    }
    return BigAmount::Raw(sum / kExactPowers[digits], exponent);
}

// Normal mantissas keep the product below 100 and the quotient above 0.1, so neither can overflow;
// a special mantissa carries the double rules through (infinity × 0 is not-a-number).
BigAmount BigAmount::Multiply(const BigAmount& a, const BigAmount& b) {
    const BigAmount x = Normal(a);
    const BigAmount y = Normal(b);
    int64_t exponent = 0;
    if (__builtin_add_overflow(x.Exponent, y.Exponent, &exponent)) return BeyondExponentRange(x.Mantissa * y.Mantissa, y.Exponent > 0);
    return BigAmount::FromParts(x.Mantissa * y.Mantissa, exponent);
}

BigAmount operator/(const BigAmount& a, const BigAmount& b) {
    const BigAmount x = Normal(a);
    const BigAmount y = Normal(b);
    // Amounts that doubles hold exactly divide as those doubles, rounded once: a whole price over
    // its granularity then lands exactly on a half where it should (66613381477.5, not ...477.49999).
    const std::optional<double> dividend = ExactDouble(x);
    const std::optional<double> divisor = ExactDouble(y);
    if (dividend && divisor && *divisor != 0) {
        const double quotient = *dividend / *divisor;
        if (std::isnormal(quotient) || quotient == 0) return BigAmount(quotient);
    }
    int64_t exponent = 0;
    if (__builtin_sub_overflow(x.Exponent, y.Exponent, &exponent)) return BeyondExponentRange(x.Mantissa / y.Mantissa, y.Exponent < 0);
    return BigAmount::FromParts(x.Mantissa / y.Mantissa, exponent);
}

std::partial_ordering BigAmount::Compare(const BigAmount& a, const BigAmount& b) {
    if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
    if (!a.IsFinite() || !b.IsFinite()) return SpecialPart(a) <=> SpecialPart(b);

    const BigAmount x = Normal(a);
    const BigAmount y = Normal(b);
    const int sign = Sign(x.Mantissa);
    if (sign != Sign(y.Mantissa)) return sign <=> Sign(y.Mantissa);
    if (sign == 0) return std::partial_ordering::equivalent;
    // A larger exponent means a larger magnitude, which for negative amounts is the smaller amount.
    if (x.Exponent != y.Exponent) return sign > 0 ? x.Exponent <=> y.Exponent : y.Exponent <=> x.Exponent;
    return x.Mantissa <=> y.Mantissa;
}
