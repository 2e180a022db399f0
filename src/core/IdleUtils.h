#pragma once
#include "core/BigAmount.h"

#include <string>

// The economy's price curves and the short display form of amounts (1.5k, 2.30m). Evaluated in
// BigAmount arithmetic throughout, so prices keep growing long after they outgrow a double.
class IdleUtils {
public:
    IdleUtils() = delete;

    // Every price is rounded to a whole multiple of its curve's step (100, 50, 3 and 5).
    static BigAmount GetTrapCost(int level);
    static BigAmount GetSpeedCost(int level);
    static BigAmount GetEnemyCost(int level);
    // The gold price of a permanent upgrade; `level` is the one being bought, `offset` shifts the
    // curve per upgrade.
    static BigAmount GetUpgradeCost(int level, int offset);

    // Below 1000 the general form ("6", "999"); above, the quotient by the largest power of a
    // thousand it reaches with its suffix (k, m, b, t, q, Q, s), all-zero decimals dropped.
    static std::string FormatNumber(const BigAmount& number);
    // The same text, always through BigAmount's division and fixed-point text. FormatNumber takes a
    // quicker path for most amounts and must agree with this one.
    static std::string FormatNumberByTheFullRules(const BigAmount& number);

private:
    // Drops all-zero decimals in front of the suffix: "2.0k" -> "2k", while "1.50m" stays.
    static std::string PostformatNumber(std::string formatted);
};
