/*
 * Builds event names from level and upgrade numbers and passes them to AnalyticsSink.
 */
#include "services/Analytics.h"

#include "platform/sdk/AnalyticsSink.h"

#include <fmt/format.h>

namespace {
const char* UpgradeName(int index) {
    switch (index) {
        case 0: return "Income";
        case 1: return "Damage";
        case 2: return "ClickPower";
        case 3: return "Luck";
        // An unlisted index is still reported, as "Upgrade_Unknown".
        default: return "Unknown";
    }
}
}  // namespace

void Analytics::LogLevelStart(int level) {
    // Pads to four digits, so 7 gives "Level_0007" and names sort in numeric order up to 9999. The
    // flag is false for a start and true for a completion.
    AnalyticsSink::AddProgressionEvent(false, fmt::format("Level_{:04d}", level));
    AnalyticsSink::LogEvent(fmt::format("Level_Start_{:04d}", level));
}

void Analytics::LogLevelComplete(int level) {
    AnalyticsSink::AddProgressionEvent(true, fmt::format("Level_{:04d}", level));
    AnalyticsSink::LogEvent(fmt::format("Level_Complete_{:04d}", level));
}

void Analytics::LogAdEvent(const std::string& eventName) { AnalyticsSink::LogEvent(eventName); }

void Analytics::LogUpgradePurchase(int index, int level) {
    AnalyticsSink::AddDesignEvent(fmt::format("Upgrade_{}", UpgradeName(index)), static_cast<double>(level));
}
