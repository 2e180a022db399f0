#pragma once
#include "core/BigAmount.h"
#include "core/IdleUtils.h"

#include <bit>
#include <cstdint>
#include <string>

// The short text of an amount a label shows, formatted again only when the amount changed: the HUD
// refreshes its labels every frame and formatting costs far more than comparing. The comparison is
// on the exact parts, so -0 and 0, or two not-a-numbers, never share a stale text.
class AmountText {
public:
    const std::string& Of(const BigAmount& amount) {
        const bool same = formatted && std::bit_cast<std::uint64_t>(amount.Mantissa) == std::bit_cast<std::uint64_t>(shown.Mantissa) &&
                          amount.Exponent == shown.Exponent;
        if (!same) {
            text = IdleUtils::FormatNumber(amount);
            shown = amount;
            formatted = true;
        }
        return text;
    }

private:
    BigAmount shown;
    bool formatted = false;
    std::string text;
};
