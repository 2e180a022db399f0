#include "core/IdleUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

static void PrintTo(const BigAmount& amount, std::ostream* out) {
    *out << amount.Mantissa << "e" << amount.Exponent << " (" << amount.ToString() << ")";
}

namespace {

constexpr int kIncomeOffset = 4;
constexpr int kDamageOffset = 12;  // ClickPower shares it
constexpr int kLuckOffset = 16;

// A price must equal the same amount built from a whole number, field for field: a price an ulp
// above it could not be bought with exactly that much money.
void ExpectPrice(const BigAmount& price, int64_t expected) {
    EXPECT_EQ(price, BigAmount(expected));
    EXPECT_EQ(price.ToDouble(), static_cast<double>(expected));
}

TEST(IdleUtilsTest, RunningUpgradePricesOfTheFirstLevels) {
    struct Row {
        int Level;
        int64_t Trap;
        int64_t Speed;
        int64_t Enemy;
    };
    const Row rows[] = {
        {0, 100, 0, 3},
        {1, 300, 100, 6},
        {2, 1000, 500, 9},
        {3, 4100, 1850, 15},
        {4, 16400, 6100, 21},
        {5, 65500, 19050, 27},
        {6, 262100, 57200, 36},
        {7, 1048600, 166900, 45},
        {8, 4194300, 476850, 54},
        {10, 67108900, 3725300, 81},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.Level);
        ExpectPrice(IdleUtils::GetTrapCost(row.Level), row.Trap);
        ExpectPrice(IdleUtils::GetSpeedCost(row.Level), row.Speed);
        ExpectPrice(IdleUtils::GetEnemyCost(row.Level), row.Enemy);
    }
}

TEST(IdleUtilsTest, EnemyPricesFurtherUp) {
    const std::pair<int, int64_t> rows[] = {{12, 117}, {20, 402}, {30, 1542}};
    for (const auto& [level, price] : rows) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ExpectPrice(IdleUtils::GetEnemyCost(level), price);
    }
}

// The price rule worked apart from the code: in exact integers while they hold the amounts, in
// extended precision above that, where prices pass 1e15 and are compared to twelve digits.
__extension__ using Wide = unsigned __int128;

Wide RoundHalfToEven(Wide numerator, Wide denominator) {
    const Wide quotient = numerator / denominator;
    const Wide twiceRest = 2 * (numerator % denominator);
    return twiceRest > denominator || (twiceRest == denominator && quotient % 2 == 1) ? quotient + 1 : quotient;
}

// round(numerator / denominator), then to the nearest multiple of `step`, halves to even both times.
long double RulePrice(Wide numerator, Wide denominator, int step) {
    return static_cast<long double>(RoundHalfToEven(RoundHalfToEven(numerator, denominator), static_cast<Wide>(step)) * static_cast<Wide>(step));
}
long double RulePrice(long double raw, int step) { return std::nearbyint(std::nearbyint(raw) / step) * step; }

void ExpectRulePrice(const BigAmount& price, long double expected) {
    if (expected < 1e15L) {
        ExpectPrice(price, static_cast<int64_t>(expected));
    } else {
        EXPECT_NEAR(price.ToDouble() / static_cast<double>(expected), 1.0, 1e-12) << price.ToString();
    }
}

Wide Power(Wide base, int n) {
    Wide result = 1;
    while (n-- > 0) result *= base;
    return result;
}

// Every running-upgrade price a long stage can reach. A whole amount's half must survive the
// division by the step (speed level 24: 3330669073875 / 50 is exactly 66613381477.5, which goes to
// the even ...478 and a price of 3330669073900).
TEST(IdleUtilsTest, RunningUpgradePricesFollowTheRuleLevelByLevel) {
    for (int level = 0; level <= 60; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ExpectRulePrice(IdleUtils::GetTrapCost(level), RulePrice(Wide{1} << (2 * (level + 3)), 1, 100));
        // 2.5^(L + 4) x L = 5^(L + 4) x L / 2^(L + 4), exact in 128 bits up to level 45.
        const long double speed = level <= 45 ? RulePrice(Power(5, level + 4) * static_cast<Wide>(level), Wide{1} << (level + 4), 50)
                                              : RulePrice(std::pow(2.5L, level + 4) * level, 50);
        ExpectRulePrice(IdleUtils::GetSpeedCost(level), speed);
    }
    ExpectPrice(IdleUtils::GetSpeedCost(24), 3330669073900);
    const long double growth = static_cast<long double>(1.1f);
    for (int level = 0; level <= 300; ++level) {
        SCOPED_TRACE(testing::Message() << "enemy level " << level);
        ExpectRulePrice(IdleUtils::GetEnemyCost(level), RulePrice((level + 1) * std::pow(growth, level + 11), 3));
    }
}

TEST(IdleUtilsTest, GoldUpgradePricesByLevelBought) {
    struct Row {
        int Level;
        int64_t Income;
        int64_t Damage;
        int64_t Luck;
    };
    const Row rows[] = {
        {1, 5, 15, 20},   {2, 15, 30, 40},   {3, 20, 50, 70},    {4, 35, 70, 100},
        {5, 45, 95, 140}, {6, 60, 125, 185}, {10, 145, 310, 455},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.Level);
        ExpectPrice(IdleUtils::GetUpgradeCost(row.Level, kIncomeOffset), row.Income);
        ExpectPrice(IdleUtils::GetUpgradeCost(row.Level, kDamageOffset), row.Damage);
        ExpectPrice(IdleUtils::GetUpgradeCost(row.Level, kLuckOffset), row.Luck);
    }
}

// Far past the tables a price is beyond exact doubles; it must still be a finite whole multiple of
// its step, and as large as the curve says (checked through its logarithm).
TEST(IdleUtilsTest, PricesFarPastTheTablesStayWholeMultiples) {
    const double growth = std::log10(static_cast<double>(1.1f));
    struct Case {
        const char* Name;
        BigAmount Price;
        int Step;
        double Log10;
    };
    const Case cases[] = {
        {"trap level 200", IdleUtils::GetTrapCost(200), 100, 203 * std::log10(4.0)},
        {"speed level 500", IdleUtils::GetSpeedCost(500), 50, 504 * std::log10(2.5) + std::log10(500.0)},
        {"enemy level 5000", IdleUtils::GetEnemyCost(5000), 3, 5011 * growth + std::log10(5001.0)},
        {"income level 1000", IdleUtils::GetUpgradeCost(1000, kIncomeOffset), 5, 1018 * growth + 3},
        {"damage level 1000", IdleUtils::GetUpgradeCost(1000, kDamageOffset), 5, 1026 * growth + 3},
        {"luck level 1000", IdleUtils::GetUpgradeCost(1000, kLuckOffset), 5, 1030 * growth + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Price.IsFinite());
        EXPECT_EQ(c.Price.Round(), c.Price);
        const BigAmount steps = c.Price / c.Step;
        EXPECT_EQ(steps.Round(), steps);
        EXPECT_NEAR(static_cast<double>(c.Price.Exponent) + std::log10(c.Price.Mantissa), c.Log10, 1e-9);
    }
}

TEST(IdleUtilsTest, FormatNumberExamples) {
    struct Row {
        BigAmount Amount;
        const char* Shown;
    };
    const Row rows[] = {
        {BigAmount(6), "6"},
        {BigAmount(999), "999"},
        {BigAmount(1000), "1k"},
        {BigAmount(1500), "1.5k"},
        {BigAmount(12345), "12.3k"},
        {BigAmount(65500), "65.5k"},
        {BigAmount(999999), "1000k"},
        {BigAmount(1000000), "1m"},
        {BigAmount(1048600), "1.05m"},
        {BigAmount(1500000), "1.50m"},
        {BigAmount(int64_t{2500000000}), "2.50b"},
        {BigAmount::FromParts(1, 12), "1t"},
        {BigAmount::FromParts(1, 15), "1q"},
        {BigAmount::FromParts(1, 18), "1Q"},
        {BigAmount::FromParts(1, 21), "1s"},
        {BigAmount::FromParts(1.5, 25), "15000s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Shown);
        EXPECT_EQ(IdleUtils::FormatNumber(row.Amount), row.Shown);
    }
}

TEST(IdleUtilsTest, FormatNumberEdgeCases) {
    struct Row {
        const char* Name;
        BigAmount Amount;
        const char* Shown;
    };
    const Row rows[] = {
        {"below 1000 keeps its decimals untrimmed", BigAmount(999.5), "999.5"},
        {"below 1000 in the shortest text of its double", BigAmount(584.057), "584.057"},
        {"zero", BigAmount(0), "0"},
        {"just below a threshold", BigAmount(999999999), "1000m"},
        {"one decimal of zeros trimmed", BigAmount(2000), "2k"},
        {"two decimals of zeros trimmed", BigAmount(int64_t{10000000000}), "10b"},
        {"a trailing zero after a digit stays", BigAmount(int64_t{3100000000000}), "3.10t"},
        {"halves round away from zero", BigAmount(1250), "1.3k"},
        {"the biggest suffix takes any quotient", BigAmount::FromParts(1, 30), "1000000000s"},
        {"a price straight from its curve", IdleUtils::GetTrapCost(7), "1.05m"},
        {"not-a-number", BigAmount::NaN(), "NaN"},
        {"infinity", BigAmount::Infinity(), "Infinity"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(IdleUtils::FormatNumber(row.Amount), row.Shown);
    }
}

}  // namespace

// The quick path of FormatNumber must show what the full rules show, near halves above all, where
// rounding the binary value and rounding the decimal text part ways (1.005 is stored just below it).
TEST(IdleUtilsTest, FormatNumberAgreesWithTheFullRules) {
    std::vector<BigAmount> amounts;
    uint32_t x = 12345;
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = 1 + static_cast<double>(next() % 9000000) / 1000000;
        amounts.push_back(BigAmount::FromParts(mantissa, static_cast<int64_t>(next() % 40)));
    }
    // Halves at every decimal the suffix forms keep, and their neighbours.
    for (int64_t exponent = 3; exponent < 34; ++exponent) {
        for (const double half : {1.005, 1.015, 1.025, 1.125, 2.675, 9.995, 9.9995, 1.05, 1.15, 4.45, 9.95, 9.995000001}) {
            for (const double m : {half, std::nextafter(half, 0.0), std::nextafter(half, 10.0)}) {
                amounts.push_back(BigAmount::FromParts(m, exponent));
            }
        }
    }
    for (int64_t whole = 999; whole < 1000000000; whole = whole * 3 + 1) amounts.emplace_back(whole);
    amounts.push_back(BigAmount::Raw(12.5, 3));  // not in normal form, as a save may hold it
    amounts.push_back(BigAmount(-15000));
    int mismatches = 0;
    for (const BigAmount& amount : amounts) {
        const std::string quick = IdleUtils::FormatNumber(amount);
        const std::string full = IdleUtils::FormatNumberByTheFullRules(amount);
        if (quick != full && ++mismatches <= 10) {
            ADD_FAILURE() << amount.Mantissa << "e" << amount.Exponent << ": " << quick << " but the full rules give " << full;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
