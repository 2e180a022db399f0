#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the player or a script asked for on the command line.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool autoplay = false;
    bool checkContent = false;
    bool offline = false;
    bool verbose = false;         // every log line on the terminal too
    std::string remoteConfigUrl;  // empty: the setting in config/game.json
    bool debugPanel = false;
    std::string showWindow;  // a HUD window to open as the game scene starts: "settings", "rating", "upgrades"
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    float frameTime = 1.0f / 60.0f;
    std::filesystem::path dataDir;
    bool scratchData = false;     // the data folder is thrown away after the run
    std::filesystem::path assetsDir;
    uint32_t seed = 1;
    std::filesystem::path screenshot;       // a PNG to write after `screenshotAt` seconds of game time
    std::optional<double> screenshotAt;
    std::filesystem::path balanceReport;    // a folder for report.csv and report.png
    std::optional<double> balanceHours;     // game time the balance run plays
};

struct CommandLineError {
    std::string message;  // one line, for stderr
};

std::variant<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();
