/*
 * Pins down the arithmetic, order, rounding and text of BigAmount, whose value is its double
 * mantissa times ten to its int64 exponent. Many tests are tables: the results are computed while
 * the array is built, and the loop below compares them under a trace that names the failing row.
 * Parts goes through FromParts and gives the normal form, a mantissa from 1 up to but not
 * including 10 in size, or 0 with exponent 0. Raw stores the fields as given, so rows that need an
 * unnormalised or extreme amount use it.
 */
#include "core/BigAmount.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

// Failures print the two fields and the text rather than raw bytes.
static void PrintTo(const BigAmount& amount, std::ostream* out) {
    *out << amount.Mantissa << "e" << amount.Exponent << " (" << amount.ToString() << ")";
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

BigAmount Parts(double mantissa, int64_t exponent) { return BigAmount::FromParts(mantissa, exponent); }

// The exact fields: one ulp off is a different amount to the comparisons.
void ExpectFields(const BigAmount& actual, double mantissa, int64_t exponent) {
    // EXPECT_EQ compares doubles exactly, where EXPECT_DOUBLE_EQ would let a difference of 4 ulps
    // through.
    EXPECT_EQ(actual.Mantissa, mantissa) << "exponent " << actual.Exponent;
    EXPECT_EQ(actual.Exponent, exponent);
}

TEST(BigAmountTest, EverySourceBuildsTheNormalForm) {
    struct Case {
        const char* Name;
        BigAmount Amount;
        double Mantissa;
        int64_t Exponent;
    };
    // Normalising moves the decimal point and lets the exponent pay for it: 1234.5 with exponent
    // 10 moves three places to 1.2345 with 13, and 0.05 with exponent -3 moves two places the
    // other way to 5 with -5. Zero has no leading digit to move to, so its exponent is set to 0
    // and equal zeros have equal fields.
    const Case cases[] = {
        {"int32 zero", BigAmount(int32_t{0}), 0, 0},
        {"int32 negative", BigAmount(int32_t{-12345}), -1.2345, 4},
        {"int32 largest", BigAmount(std::numeric_limits<int32_t>::max()), 2.147483647, 9},
        {"int64", BigAmount(int64_t{1234567890123456}), 1.234567890123456, 15},
        {"float keeps its widened value", BigAmount(1.1f), static_cast<double>(1.1f), 0},
        {"double fraction", BigAmount(0.00125), 1.25, -3},
        {"double just below a power of ten", BigAmount(999.9999999999999), 9.999999999999999, 2},
        {"double largest", BigAmount(std::numeric_limits<double>::max()), 1.7976931348623157, 308},
        {"double subnormal", BigAmount(std::numeric_limits<double>::denorm_min()), 4.9406564584124654, -324},
        {"parts above ten", Parts(1234.5, 10), 1.2345, 13},
        {"parts below one", Parts(0.05, -3), 5, -5},
        {"parts far past the double range", Parts(25, 4'000'000'000'000'000'000), 2.5, 4'000'000'000'000'000'001},
        {"zero drops its exponent", Parts(0, 77), 0, 0},
        {"negative zero is zero", Parts(-0.0, 3), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A tolerance is used here because scaling by powers of ten can leave the mantissa a few
        // ulps away from the decimal literal.
        EXPECT_DOUBLE_EQ(c.Amount.Mantissa, c.Mantissa);
        EXPECT_EQ(c.Amount.Exponent, c.Exponent);
        // The comparison above treats -0.0 and 0 as equal, so the sign bit is checked on its own.
        // Without this the negative zero row would pass even if the minus sign were kept.
        EXPECT_FALSE(std::signbit(c.Amount.Mantissa) != std::signbit(c.Mantissa));
        // Zero is the one finite amount outside the mantissa range, so it is left out of the
        // bounds check.
        if (c.Mantissa != 0) {
            EXPECT_GE(std::abs(c.Amount.Mantissa), 1.0);
            EXPECT_LT(std::abs(c.Amount.Mantissa), 10.0);
        }
    }
}

TEST(BigAmountTest, SpecialDoublesBecomeSpecialAmounts) {
    EXPECT_TRUE(BigAmount(kInfinity).IsInfinity());
    EXPECT_GT(BigAmount(kInfinity), Parts(9.9, 1'000'000));
    EXPECT_TRUE(BigAmount(-kInfinity).IsInfinity());
    EXPECT_LT(BigAmount(-kInfinity), Parts(-9.9, 1'000'000));
    EXPECT_TRUE(BigAmount(kNaN).IsNaN());
    // The exponent passed along with a special mantissa plays no part: infinity with 5 equals
    // plain infinity.
    EXPECT_TRUE(Parts(kInfinity, 5) == BigAmount::Infinity());
    EXPECT_TRUE(Parts(kNaN, 5).IsNaN());
    EXPECT_FALSE(BigAmount::NegativeInfinity().IsFinite());
}

TEST(BigAmountTest, RawKeepsTheStoredFieldsAndOperationsReadTheirValue) {
    // The fields stay at 15 and 2, worth 15 * 10^2 = 1500, although the normal form would be 1.5
    // and 3.
    const BigAmount stored = BigAmount::Raw(15, 2);
    ExpectFields(stored, 15, 2);
    EXPECT_TRUE(stored == BigAmount(1500));
    // The result of an operation is normalised even if the operand was not, so adding zero turns
    // 15 and 2 into 1.5 and 3. Doubling gives 30 * 10^2, stored as 3 and 3.
    ExpectFields(stored + 0, 1.5, 3);
    ExpectFields(stored * 2, 3, 3);
    EXPECT_EQ(stored.ToString(), "1500");
}

TEST(BigAmountTest, ArithmeticKeepsExactFields) {
    struct Case {
        const char* Name;
        BigAmount Result;
        BigAmount Expected;
    };
    // Runs through 10 + 5 = 15, 15 - 3 = 12, 12 * 4 = 48 and 48 / 8 = 6, with each step working on
    // the stored result of the one before.
    BigAmount compound = 10;
    compound += 5;
    compound -= 3;
    compound *= 4;
    compound /= 8;
    // In plain doubles 0.1 + 0.2 is 0.30000000000000004, yet the sum has to be exactly 3 with
    // exponent -1. A term 13 digits down must survive, giving 10,000,000,000,001, while 1 beside
    // 10^300 is lost. Products and quotients carry between the fields: 5e200 * 4e200 is 20e400,
    // stored as 2e401, and 1e400 / 4e-400 is 0.25e800, stored as 2.5e799.
    const Case cases[] = {
        {"whole amounts add exactly", BigAmount(100) + BigAmount(114), BigAmount(214)},
        {"whole amounts subtract exactly", BigAmount(214) - BigAmount(114), BigAmount(100)},
        {"decimal fractions add as written", BigAmount(0.1) + BigAmount(0.2), Parts(3, -1)},
        {"sum carries into the next exponent", BigAmount(9.5) + BigAmount(0.5), Parts(1, 1)},
        {"difference changes sign", BigAmount(5) - 7, BigAmount(-2)},
        {"cancellation gives the normal zero", Parts(3, 400) - Parts(3, 400), BigAmount()},
        {"a term 13 digits down still counts", Parts(1, 13) + 1, BigAmount(int64_t{10'000'000'000'001})},
        {"a far smaller term vanishes", Parts(1, 300) + 1, Parts(1, 300)},
        {"a far larger term wins from either side", 1 + Parts(-4, 5000), Parts(-4, 5000)},
        {"opposite ends of the exponent range", Parts(1, 4'000'000'000'000'000'000) + Parts(1, -4'000'000'000'000'000'000),
         Parts(1, 4'000'000'000'000'000'000)},
        {"a sum past the double range stays finite", BigAmount(1e308) + BigAmount(1e308), Parts(2, 308)},
        {"product past the double range", Parts(5, 200) * Parts(4, 200), Parts(2, 401)},
        {"quotient across the double range", Parts(1, 400) / Parts(4, -400), Parts(2.5, 799)},
        {"compound assignments", compound, BigAmount(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Compared bit for bit, so a result that is merely close fails.
        ExpectFields(c.Result, c.Expected.Mantissa, c.Expected.Exponent);
    }
}

TEST(BigAmountTest, ExponentsBeyondTheInt64RangeHoldAtTheLargestAmountOrZero) {
    // A save edited by hand can store any exponent; nothing may overflow on the way.
    constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
    constexpr int64_t kBottom = std::numeric_limits<int64_t>::min();
    // nextafter gives the largest double below 10, which with the top exponent makes the largest
    // finite amount in normal form. Raw is used so that the expected value does not depend on the
    // clamping under test.
    const BigAmount largest = BigAmount::Raw(std::nextafter(10.0, 0.0), kTop);
    struct Case {
        const char* Name;
        BigAmount Result;
        BigAmount Expected;
    };
    // Results too large hold at the largest amount with their sign, and results too small become
    // zero. 25 at kTop would need exponent kTop + 1, and 0.5 at kBottom would need kBottom - 1. In
    // the power rows the exponent would be 4 * 2^62 = 2^64, past int64 in a single multiplication.
    // Dividing by an amount at kBottom asks for 0 - kBottom, which int64 cannot hold either. At
    // the bottom 5 + 5 still carries normally, to 1 with kBottom + 1.
    const Case cases[] = {
        {"normalising past the top", Parts(25, kTop), largest},
        {"normalising a negative past the top", Parts(-25, kTop), -largest},
        {"normalising past the bottom", Parts(0.5, kBottom), BigAmount()},
        {"normal at the bottom stays", Parts(1, kBottom), BigAmount::Raw(1, kBottom)},
        {"product past the top", BigAmount::Raw(2, kTop) * BigAmount::Raw(2, kTop), largest},
        {"product carrying past the top", BigAmount::Raw(5, kTop) * BigAmount(2), largest},
        {"product past the bottom", BigAmount::Raw(2, kBottom) * BigAmount::Raw(2, -5), BigAmount()},
        {"quotient past the top", BigAmount::Raw(1, kTop) / BigAmount::Raw(1, -1), largest},
        {"quotient by the bottom", BigAmount(1) / BigAmount::Raw(1, kBottom), largest},
        {"quotient past the bottom", BigAmount::Raw(1, kBottom) / BigAmount::Raw(5, 0), BigAmount()},
        {"sum past the top", BigAmount::Raw(5, kTop) + BigAmount::Raw(5, kTop), largest},
        {"sum at the bottom is exact", BigAmount::Raw(5, kBottom) + BigAmount::Raw(5, kBottom), BigAmount::Raw(1, kBottom + 1)},
        {"power past the top", Parts(5, int64_t{1} << 62).Pow(4), largest},
        {"negative power past the bottom", Parts(5, int64_t{1} << 62).Pow(-4), BigAmount()},
        {"negative power of a tiny amount", Parts(5, -(int64_t{1} << 62)).Pow(-4), largest},
        {"the largest stays the largest", largest + largest, largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectFields(c.Result, c.Expected.Mantissa, c.Expected.Exponent);
    }
    // Clamping must not end in infinity: the largest amount still counts as finite and stands
    // above smaller exponents.
    EXPECT_TRUE(largest.IsFinite());
    EXPECT_GT(largest, Parts(1, kTop - 1));
    EXPECT_EQ(largest.ToString(), "9.999999999999998e9223372036854775807");
    // The size of kBottom is one more than int64 can hold, so the text cannot come from negating
    // the exponent in that type.
    EXPECT_EQ(BigAmount::Raw(-1, kBottom).ToString(), "-1e-9223372036854775808");
    // The amount is finite, but it lies far beyond the largest double, so the conversion gives
    // infinity.
    EXPECT_EQ(largest.ToDouble(), kInfinity);
}

TEST(BigAmountTest, SpecialValuesFollowDoubleArithmetic) {
    struct Case {
        const char* Name;
        BigAmount Result;
        double Expected;  // one of the specials, or 0
    };
    // 9e5000 is finite as an amount though a double would read it as infinity. If the operation
    // first turned its operands into doubles, finite over infinity would become infinity over
    // infinity and give not-a-number instead of 0.
    const Case cases[] = {
        {"infinity plus a finite amount", BigAmount::Infinity() + Parts(9, 5000), kInfinity},
        {"infinity minus infinity", BigAmount::Infinity() - BigAmount::Infinity(), kNaN},
        {"not-a-number spreads", BigAmount::NaN() + 1, kNaN},
        {"division by zero", BigAmount(1) / 0, kInfinity},
        {"negative division by zero", BigAmount(-1) / 0, -kInfinity},
        {"zero by zero", BigAmount(0) / 0, kNaN},
        {"zero times infinity", BigAmount(0) * BigAmount::Infinity(), kNaN},
        {"finite over infinity", Parts(9, 5000) / BigAmount::Infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Not-a-number is unequal even to itself, so comparing fields would fail on a correct
        // result.
        if (std::isnan(c.Expected)) {
            EXPECT_TRUE(c.Result.IsNaN());
        } else {
            // Infinite results carry exponent 0 as well, so the stored form is fixed here, not
            // just the value.
            ExpectFields(c.Result, c.Expected, 0);
        }
    }
}

TEST(BigAmountTest, ComparisonsOrderBySignExponentAndMantissa) {
    struct Case {
        const char* Name;
        BigAmount A;
        BigAmount B;
        bool Less;
        bool Equal;
        bool Greater;
    };
    // For negative amounts the exponent works the other way round: -1000 has exponent 3 and -10
    // has 1, yet -1000 is the smaller. The unnormalised row holds 50 * 10^0 against 2 * 10^1, that
    // is 50 against 20; comparing stored exponents first would pick the wrong one.
    const Case cases[] = {
        {"positive above negative", BigAmount(-5), BigAmount(3), true, false, false},
        {"larger exponent, larger amount", BigAmount(1000), BigAmount(999), false, false, true},
        {"larger exponent, smaller negative amount", BigAmount(-1000), BigAmount(-10), true, false, false},
        {"same exponent, mantissa decides", BigAmount(2.5), BigAmount(2.25), false, false, true},
        {"zero above every negative", BigAmount(0), Parts(-1, -300), false, false, true},
        {"equal amounts from different parts", Parts(7, 50), Parts(70, 49), false, true, false},
        {"far apart exponents", Parts(1, 5000), Parts(9.99, 4999), false, false, true},
        {"unnormalised fields compare by value", BigAmount::Raw(50, 0), BigAmount::Raw(2, 1), false, false, true},
        {"infinity above every finite amount", BigAmount::Infinity(), Parts(9, 4'000'000'000'000'000'000), false, false, true},
        {"negative infinity below every finite amount", BigAmount::NegativeInfinity(), Parts(-9, 4'000'000'000'000'000'000), true, false, false},
        {"not-a-number against a number", BigAmount::NaN(), BigAmount(1), false, false, false},
        {"a number against not-a-number", BigAmount(1), BigAmount::NaN(), false, false, false},
        {"not-a-number against itself", BigAmount::NaN(), BigAmount::NaN(), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Six operators are checked from three flags. With not-a-number all three flags are false,
        // so just != may be true; this rules out writing >= as the negation of <, which would make
        // it true there.
        EXPECT_EQ(c.A < c.B, c.Less);
        EXPECT_EQ(c.A == c.B, c.Equal);
        EXPECT_EQ(c.A > c.B, c.Greater);
        EXPECT_EQ(c.A >= c.B, c.Greater || c.Equal);
        EXPECT_EQ(c.A <= c.B, c.Less || c.Equal);
        EXPECT_EQ(c.A != c.B, !c.Equal);
    }
}

TEST(BigAmountTest, RoundingHalvesToEvenWithinTheExponentBounds) {
    struct Case {
        const char* Name;
        BigAmount Amount;
        BigAmount Expected;
    };
    // Ties go to the even neighbour on both sides of zero: 0.5 to 0, 1.5 to 2, 2.5 to 2 and -3.5
    // to -4. An amount with exponent -2 is below a tenth and can only become zero. At exponent 15
    // a fraction can still exist: 1125899906842624 is 2^50, where doubles lie 0.25 apart, so the
    // .5 is stored exactly. From 2^53, about 9.007e15, doubles are whole numbers, so 4.5e16 has
    // nothing to round.
    const Case cases[] = {
        {"exponent -2 is zero even close to a tenth", Parts(9.9, -2), BigAmount(0)},
        {"exponent -1: a half goes down to even 0", BigAmount(0.5), BigAmount(0)},
        {"exponent -1: above a half goes up", BigAmount(0.51), BigAmount(1)},
        {"exponent -1: 0.95", BigAmount(0.95), BigAmount(1)},
        {"negative half goes to zero", BigAmount(-0.5), BigAmount(0)},
        {"1.5 up to even 2", BigAmount(1.5), BigAmount(2)},
        {"2.5 down to even 2", BigAmount(2.5), BigAmount(2)},
        {"-2.5 to even -2", BigAmount(-2.5), BigAmount(-2)},
        {"-3.5 to even -4", BigAmount(-3.5), BigAmount(-4)},
        {"plain fraction", BigAmount(123.456), BigAmount(123)},
        {"exponent 11 still rounds its fraction", BigAmount(123456789012.5), BigAmount(int64_t{123456789012})},
        {"exponent 15, the last with fractions", BigAmount(1125899906842624.5), BigAmount(int64_t{1125899906842624})},
        {"exponent 16 stays whole", Parts(4.5, 16), Parts(4.5, 16)},
        {"beyond a double's range left alone", Parts(7.77, 400), Parts(7.77, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const BigAmount rounded = c.Amount.Round();
        // Exact fields are asked for, so 123.456 must come back as precisely the mantissa that
        // BigAmount(123) stores.
        ExpectFields(rounded, c.Expected.Mantissa, c.Expected.Exponent);
    }
    // Above exponent 16 the fields come back untouched, to the last bit.
    const BigAmount seventeen = Parts(1.2345678901234567, 17);
    ExpectFields(seventeen.Round(), seventeen.Mantissa, 17);
    EXPECT_TRUE(BigAmount::NaN().Round().IsNaN());
}

TEST(BigAmountTest, PowersRaiseMantissaAndExponent) {
    struct Case {
        const char* Name;
        BigAmount Result;
        double Mantissa;
        int64_t Exponent;
    };
    // The mantissa is raised and the exponent multiplied, then the result is normalised: 5e10
    // squared is 25e20, stored as 2.5 with exponent 21. A negative power gives the reciprocal, so
    // 4^-1 = 0.25 is stored as 2.5 with -1.
    const Case cases[] = {
        {"2^10", BigAmount(2).Pow(10), 1.024, 3},
        {"anything^0", Parts(3.3, 77).Pow(0), 1, 0},
        {"negative power", BigAmount(4).Pow(-1), 2.5, -1},
        {"negative base, odd power", BigAmount(-2).Pow(3), -8, 0},
        {"exponent multiplies", Parts(1, 100).Pow(3), 1, 300},
        {"mantissa carries into the exponent", Parts(5, 10).Pow(2), 2.5, 21},
        {"zero", BigAmount(0).Pow(3), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(c.Result.Mantissa, c.Mantissa);
        EXPECT_EQ(c.Result.Exponent, c.Exponent);
    }
}

// Far past a double, the size of the result is checked through its logarithm.
TEST(BigAmountTest, PowersPastTheDoubleRangeKeepEveryFactor) {
    // The float is widened before use, so the base is slightly above 1.1. Over 99,999 factors that
    // difference moves the logarithm by about 0.0009, far more than the 1e-9 allowed, so the
    // expected value has to use the same base.
    const double growth = static_cast<double>(1.1f);
    struct Case {
        double Base;
        int N;
    };
    // Powers 1000 and 1001 differ by a single factor of 4, worth 0.602 in the logarithm, so an odd
    // step lost while squaring shows at once. Negative powers cover results far below the smallest
    // double.
    const Case cases[] = {{4, 1000}, {4, 1001}, {4, -1001}, {growth, 99'999}, {growth, -99'999}, {9.99, 123'457}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Base << "^" << c.N);
        const BigAmount power = BigAmount(c.Base).Pow(c.N);
        ASSERT_TRUE(power.IsFinite());
        EXPECT_GE(power.Mantissa, 1.0);
        EXPECT_LT(power.Mantissa, 10.0);
        // The logarithm of the amount is its exponent plus the logarithm of its mantissa. For
        // 4^1000 that is 1000 * 0.60206 = 602.06, so the exponent is 602 and the mantissa about
        // 1.148. Neither side ever has to hold the power itself in a double.
        EXPECT_NEAR(static_cast<double>(power.Exponent) + std::log10(power.Mantissa), c.N * std::log10(c.Base), 1e-9);
    }

    // 2^1024 is the first power of two a double cannot hold. Squaring into decimal mantissas costs
    // a few digits at the end, never a factor.
    const BigAmount even = BigAmount(2).Pow(1024);
    EXPECT_NEAR(even.Mantissa, 1.797693134862315907, 1e-13);
    EXPECT_EQ(even.Exponent, 308);
    // One more factor of two turns 1.797... into 3.595... and leaves the exponent at 308, as no
    // carry is needed.
    const BigAmount odd = BigAmount(2).Pow(1025);
    EXPECT_NEAR(odd.Mantissa, 3.595386269724631815, 1e-13);
    EXPECT_EQ(odd.Exponent, 308);
}

TEST(BigAmountTest, ConversionToDoubleFollowsTheRangeAndWholeNumberRules) {
    struct Case {
        const char* Name;
        BigAmount Amount;
        double Expected;
    };
    // A result within 1e-10 of a whole number becomes that number: 299.99999999999996 gives 300,
    // while 100.000001 is 1e-6 away and keeps its fraction. 0.999999999999 is only 1e-12 from one
    // but has exponent -1, and there nothing snaps. Below the range, 1e-325 is less than half the
    // smallest subnormal double, so it becomes zero.
    const Case cases[] = {
        {"above the range", Parts(1, 309), kInfinity},
        {"negative above the range", Parts(-1, 309), -kInfinity},
        {"below the range", Parts(1, -325), 0},
        {"largest double", Parts(1.7976931348623157, 308), std::numeric_limits<double>::max()},
        {"whole amount converts exactly", Parts(1.2345, 4), 12345},
        {"within 1e-10 of whole snaps to it", Parts(2.9999999999999996, 2), 300},
        {"further from whole stays", Parts(1.00000001, 2), 100.000001},
        {"negative exponent never snaps", Parts(9.99999999999, -1), 0.999999999999},
        {"zero", BigAmount(), 0},
        {"infinity", BigAmount::Infinity(), kInfinity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(c.Amount.ToDouble(), c.Expected);
    }
    // The loop lets 4 ulps through, which would accept 299.99999999999996 for 300. These two
    // repeat whole-number rows with exact comparison, so that the snapping itself is tested.
    EXPECT_EQ(Parts(1.2345, 4).ToDouble(), 12345.0);
    EXPECT_EQ(Parts(2.9999999999999996, 2).ToDouble(), 300.0);
    EXPECT_TRUE(std::isnan(BigAmount::NaN().ToDouble()));
}

// The general form of an amount made from a double is the double's shortest text (584.057, though
// the mantissa is 5.8405700000000005): as short as to_chars makes it, and read back it gives the same
// amount. (Where two neighbouring doubles share one mantissa, the shorter text of the two is taken.)
TEST(BigAmountTest, GeneralTextIsTheShortestTextOfTheDouble) {
    // A fixed seed makes each run draw the same numbers, so a failure can be repeated.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(1, 10);
    // With a mantissa below 10, an exponent of at most 14 keeps the value below 10^15.
    std::uniform_int_distribution<int> exponent(-20, 14);
    // Divided by a power of ten from places, this gives short decimals: 12345678 with 3 places
    // becomes 12345.678.
    std::uniform_int_distribution<int64_t> whole(1, 99999999);
    std::uniform_int_distribution<int> places(0, 8);
    for (int i = 0; i < 20000; ++i) {
        // Every other one a short decimal, the rest any double below 10^15.
        const double value = i % 2 ? static_cast<double>(whole(random)) / std::pow(10.0, places(random))
                                   : mantissa(random) * std::pow(10.0, exponent(random));
        // Plenty of room for fixed notation, whose longest texts here are tiny values written as a
        // row of zeros followed by up to 17 digits.
        std::array<char, 400> shortest{};
        // Without a precision, to_chars writes the fewest digits that read back as the same
        // double; fixed keeps it from switching to exponent notation.
        const auto end = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value, std::chars_format::fixed).ptr;
        const std::string text = BigAmount(value).ToString();
        ASSERT_LE(text.size(), static_cast<std::size_t>(end - shortest.data())) << text << " for " << std::string(shortest.data(), end);
        double readBack = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), readBack).ec, std::errc()) << text;
        const BigAmount again(readBack);
        // The fields are compared rather than readBack and value, since the text may belong to the
        // neighbouring double that makes the same amount.
        ASSERT_TRUE(again.Mantissa == BigAmount(value).Mantissa && again.Exponent == BigAmount(value).Exponent) << text;
        ASSERT_EQ(BigAmount(-value).ToString(), "-" + text);
    }
}

TEST(BigAmountTest, TextForms) {
    struct Case {
        BigAmount Amount;
        const char* Format;
        const char* Expected;
    };
    // Fixed formats round halves away from zero, 1.25 to 1.3 and -1.25 to -1.3, unlike Round,
    // which goes to even. Rounding may add a digit, as when 999.999 becomes 1000.0. A negative
    // amount that rounds to nothing loses its minus sign, so -0.004 reads 0.00. F without a number
    // means two decimals, and special amounts keep their names under the tested formats.
    const Case cases[] = {
        {BigAmount(6), "", "6"},
        {BigAmount(999), "", "999"},
        {BigAmount(-42), "", "-42"},
        {BigAmount(0), "", "0"},
        {BigAmount(0.5), "", "0.5"},
        {BigAmount(0.001), "", "0.001"},
        {BigAmount(123.456), "", "123.456"},
        {BigAmount(584.057), "", "584.057"},  // the mantissa is 5.8405700000000005
        {BigAmount(0.1) + BigAmount(0.2), "", "0.3"},
        {BigAmount(100) + BigAmount(103), "", "203"},
        {Parts(1.5, 25), "", "15000000000000000000000000"},
        {Parts(1.5, 400), "", "1.5e400"},
        {Parts(-2, -400), "", "-2e-400"},
        {BigAmount(2.5), "G", "2.5"},
        {BigAmount(12345), "F1", "12345.0"},
        {BigAmount(2.5), "F2", "2.50"},
        {BigAmount(2.5), "F", "2.50"},
        {BigAmount(1.25), "F1", "1.3"},
        {BigAmount(-1.25), "F1", "-1.3"},
        {BigAmount(12.345), "F2", "12.35"},
        {BigAmount(999.999), "F1", "1000.0"},
        {BigAmount(0.05), "F1", "0.1"},
        {BigAmount(0.004), "F2", "0.00"},
        {BigAmount(-0.004), "F2", "0.00"},
        {Parts(1, -400), "F2", "0.00"},
        {Parts(1.5, 25), "F2", "15000000000000000000000000.00"},
        {BigAmount::NaN(), "", "NaN"},
        {BigAmount::NaN(), "F2", "NaN"},
        {BigAmount::Infinity(), "", "Infinity"},
        {BigAmount::NegativeInfinity(), "F1", "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Expected << " with \"" << c.Format << "\"");
        EXPECT_EQ(c.Amount.ToString(c.Format), c.Expected);
    }
    // Called without a format, ToString must use the general form, just as the empty format does
    // above.
    EXPECT_EQ(BigAmount(6).ToString(), "6");
}

}  // namespace
