#pragma once
#include <string>

// Formats and sends the game's analytics events.
struct Analytics {
    static void LogLevelStart(int level);
    static void LogLevelComplete(int level);
    static void LogAdEvent(const std::string& eventName);
    static void LogUpgradePurchase(int index, int level);
};
