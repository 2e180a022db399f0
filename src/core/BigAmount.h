#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// The amount type of every money, gold, price and reward: Mantissa × 10^Exponent. Prices grow
// geometrically and leave the range of a double after a few hundred levels; the separate exponent
// keeps the economy going long after that.
//
// Normal form: zero is (0, 0); any other finite amount has 1 <= |Mantissa| < 10. Not-a-number and
// the infinities keep that double in Mantissa with Exponent 0. Every operation accepts an amount
// that is not in normal form (a save file is read as stored) and returns one that is.
struct BigAmount {
    double Mantissa = 0;
    int64_t Exponent = 0;

    BigAmount() = default;
    // Implicit, so that amounts mix with plain numbers: `money >= 1000`, `reward * 2`.
    BigAmount(int32_t value);
    BigAmount(int64_t value);
    BigAmount(float value);  // widened to double first: 1.1f stays 1.100000023841858
    BigAmount(double value);

    // mantissa × 10^exponent, brought into normal form.
    static BigAmount FromParts(double mantissa, int64_t exponent);
    // The two fields exactly as given, not normalised.
    static BigAmount Raw(double mantissa, int64_t exponent);
    static BigAmount NaN();
    static BigAmount Infinity();
    static BigAmount NegativeInfinity();

    bool IsNaN() const;
    bool IsInfinity() const;  // either sign
    bool IsFinite() const;

    // Past the double range: +/-infinity above, 0 below. With a non-negative exponent a result within
    // 1e-10 of a whole number is that whole number, so whole amounts convert exactly.
    double ToDouble() const;
    // To the nearest whole number, halves to the even neighbour. Exponent below -1 gives 0; above 16
    // the amount is already whole and comes back unchanged.
    BigAmount Round() const;
    BigAmount Pow(int n) const;

    // General form: plain decimal digits, "." as separator, no grouping, no decimal point for whole
    // amounts. Amounts beyond the double range (exponent above 308 or below -324) fall back to
    // "1.5e400", since their plain digits would run to any length.
    std::string ToString() const;
    // "F<n>" gives fixed-point with n decimals, halves rounded away from zero ("F" alone means
    // "F2"); any other format gives the general form. "NaN", "Infinity" and "-Infinity" in every form.
    std::string ToString(std::string_view format) const;

    BigAmount operator-() const { return Raw(-Mantissa, Exponent); }
    BigAmount& operator+=(const BigAmount& other);
    BigAmount& operator-=(const BigAmount& other);
    BigAmount& operator*=(const BigAmount& other);
    BigAmount& operator/=(const BigAmount& other);

    // Sums are rounded to 15 significant digits, so whole amounts add and subtract exactly; a term
    // more than 17 digits below the other vanishes.
    friend BigAmount operator+(const BigAmount& a, const BigAmount& b);
    friend BigAmount operator-(const BigAmount& a, const BigAmount& b);
    friend BigAmount operator*(const BigAmount& a, const BigAmount& b);
    friend BigAmount operator/(const BigAmount& a, const BigAmount& b);

    // By sign, then exponent, then mantissa. Not-a-number is unordered: <, <=, >, >= and == are
    // false with it, and != is true, as for double.
    friend std::partial_ordering operator<=>(const BigAmount& a, const BigAmount& b);
    friend bool operator==(const BigAmount& a, const BigAmount& b);

    // The whole rules, for every input; the operators above take the common cases inline.
    static BigAmount Add(const BigAmount& a, const BigAmount& b);
    static BigAmount Multiply(const BigAmount& a, const BigAmount& b);
    static std::partial_ordering Compare(const BigAmount& a, const BigAmount& b);

private:
    // Finite, not zero, and 1 <= |Mantissa| < 10: false for not-a-number and the infinities too.
    bool IsNormalNonZero() const {
        const double magnitude = Mantissa < 0 ? -Mantissa : Mantissa;
        return magnitude >= 1 && magnitude < 10;
    }
};

// The HUD compares and adds amounts many times a frame; the common cases of normal amounts stay
// inline and give the same results as the full rules.
inline BigAmount operator+(const BigAmount& a, const BigAmount& b) {
    if (a.IsNormalNonZero() && b.IsNormalNonZero()) {
        // Unsigned, so exponents from opposite ends of the int64 range cannot overflow the gap.
        const bool aLarger = a.Exponent >= b.Exponent;
        const uint64_t gap = aLarger ? static_cast<uint64_t>(a.Exponent) - static_cast<uint64_t>(b.Exponent)
                                     : static_cast<uint64_t>(b.Exponent) - static_cast<uint64_t>(a.Exponent);
        if (gap > 17) return aLarger ? a : b;  // the smaller term cannot show in the sum
    }
    return BigAmount::Add(a, b);
}

inline BigAmount operator-(const BigAmount& a, const BigAmount& b) { return a + -b; }

inline BigAmount operator*(const BigAmount& a, const BigAmount& b) {
    int64_t exponent = 0;
    if (a.IsNormalNonZero() && b.IsNormalNonZero() && !__builtin_add_overflow(a.Exponent, b.Exponent, &exponent)) {
        const double product = a.Mantissa * b.Mantissa;  // 1 <= |product| < 100
        if (product < 10 && product > -10) return BigAmount::Raw(product, exponent);
        if (!__builtin_add_overflow(exponent, 1, &exponent)) return BigAmount::Raw(product / 10, exponent);
    }
    return BigAmount::Multiply(a, b);
}

inline std::partial_ordering operator<=>(const BigAmount& a, const BigAmount& b) {
    if (!a.IsNormalNonZero() || !b.IsNormalNonZero()) return BigAmount::Compare(a, b);
    const bool aNegative = a.Mantissa < 0;
    if (aNegative != (b.Mantissa < 0)) return aNegative ? std::partial_ordering::less : std::partial_ordering::greater;
    // A larger exponent means a larger magnitude, which for negative amounts is the smaller amount.
    if (a.Exponent != b.Exponent) return aNegative ? b.Exponent <=> a.Exponent : a.Exponent <=> b.Exponent;
    return a.Mantissa <=> b.Mantissa;
}

inline bool operator==(const BigAmount& a, const BigAmount& b) { return (a <=> b) == 0; }

inline BigAmount& BigAmount::operator+=(const BigAmount& other) { return *this = *this + other; }
inline BigAmount& BigAmount::operator-=(const BigAmount& other) { return *this = *this - other; }
inline BigAmount& BigAmount::operator*=(const BigAmount& other) { return *this = *this * other; }
inline BigAmount& BigAmount::operator/=(const BigAmount& other) { return *this = *this / other; }
