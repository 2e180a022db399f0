#include "core/IdleUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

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

// 4^n is a power of two and never ends in 50, so plain integer rounding is an independent check of
// every trap price whose amount a double still holds exactly.
TEST(IdleUtilsTest, TrapPricesMatchIntegerArithmeticWhileExact) {
    for (int level = 0; level <= 23; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const int64_t raw = int64_t{1} << (2 * (level + 3));
        ExpectPrice(IdleUtils::GetTrapCost(level), (raw + 50) / 100 * 100);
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
