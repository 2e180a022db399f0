#include "ui/AmountText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A label fed a run of amounts must always read what formatting the latest one gives, whether the
// amount changed, came back, or only differs in a way comparison hides.
TEST(AmountTextTest, AlwaysReadsTheLatestAmount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<BigAmount> amounts = {
        BigAmount(0),        BigAmount(0),       BigAmount(999),     BigAmount(1000),         BigAmount(1000),
        BigAmount(1500),     BigAmount(999),     BigAmount::FromParts(1.5, 40), BigAmount::FromParts(1.5, 41),
        BigAmount::Raw(-0.0, 0), BigAmount(0),   BigAmount(nan),     BigAmount(nan),          BigAmount(1.0 / 0.0),
        BigAmount(-2500),    BigAmount(2500),
    };
    AmountText text;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "amount " << i);
        EXPECT_EQ(text.Of(amounts[i]), IdleUtils::FormatNumber(amounts[i]));
    }
}

}  // namespace
