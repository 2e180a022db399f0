/*
 * Turns the program's arguments into a CommandLine, or into a one-line error at the first problem
 * found. A single table of flags drives both the parser and the help text, so a new row shows up
 * in both at once. Parsing has two stages: each argument is matched to a row whose function checks
 * the value and stores it, and once all are read, the combinations are checked. The table is built
 * once and then only read, so calls share no other state.
 */
#include "app/CommandLine.h"

#include "platform/engine/Time.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <string_view>

namespace {

// Bounds that keep every run finite and short of a day: a frame step below a millisecond or above
// the engine's cap means nothing, and a run is at most ten million frames.
constexpr int64_t kMaxFrames = 10'000'000;
// Also caps --at, and --hours once converted to seconds, so the longest balance run is 86400 /
// 3600 = 24 hours.
constexpr double kMaxSeconds = 86'400;
constexpr float kMinFrameTime = 0.001f;

// One row of the option table. Whether `value` is null decides how the parser reads the next
// argument, so it must agree with what `apply` expects.
struct Flag {
    const char* name;
    const char* value;  // nullptr for a switch
    const char* help;
    // On failure the text is only the middle of a message; the parser puts the flag's name before
    // it and the rejected value after it. Each function checks before it assigns, so a refused
    // value leaves the CommandLine unchanged.
    std::function<std::optional<std::string>(CommandLine&, std::string_view)> apply;  // error or nothing
};

// Accepts the text only if all of it is one number that fits the type. Empty text, "12x", a
// leading space or a leading plus sign all give nullopt.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // from_chars stops without an error at the first character it can't use, so "12x" would pass
    // as 12 without the test on `ptr`.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return number;
}

const std::vector<Flag>& Flags() {
    // Static, so the rows are built on the first call and the parser can keep a pointer to one.
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "run without a window, as fast as the CPU allows",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.headless = true; return std::nullopt; }},
        {"--frames", "N", "run N frames, then save and exit",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             const auto n = ParseNumber<int64_t>(v);
             // The empty case is tested first, since the other two tests dereference `n`.
             if (!n || *n <= 0 || *n > kMaxFrames) return fmt::format("expects a whole number of frames from 1 to {}", kMaxFrames);
             c.frames = *n;
             return std::nullopt;
         }},
        {"--seconds", "S", "run S seconds of game time, then save and exit",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             const auto s = ParseNumber<double>(v);
             // Written as a negated range because from_chars also reads "nan", for which every
             // comparison is false; `*s <= 0 || *s > kMaxSeconds` would let it through.
             if (!s || !(*s > 0 && *s <= kMaxSeconds)) return fmt::format("expects seconds above 0 and at most {}", kMaxSeconds);
             c.seconds = *s;
             return std::nullopt;
         }},
        {"--frame-time", "S", "seconds per headless frame (default 1/60)",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             const auto s = ParseNumber<float>(v);
             // Parsed as float so that "0.001" equals kMinFrameTime exactly. As a double it would
             // fall just below the float constant and be refused.
             if (!s || !(*s >= kMinFrameTime && *s <= Time::kMaximumFrameStep)) {
                 return fmt::format("expects seconds from {} to {}", kMinFrameTime, Time::kMaximumFrameStep);
             }
             c.frameTime = *s;
             return std::nullopt;
         }},
        {"--data-dir", "DIR", "folder for the save and settings (default: the per-user data folder)",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             // An empty value can arrive as "--data-dir=". It is refused because an empty path
             // later means the option was not given.
             if (v.empty()) return "expects a folder";
             c.dataDir = std::string(v);
             return std::nullopt;
         }},
        {"--scratch-data", nullptr, "the --data-dir folder is thrown away after the run: saves stay atomic but are not synced to the disk",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.scratchData = true; return std::nullopt; }},
        {"--assets", "DIR", "content folder (default: the game's assets/)",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expects a folder";
             c.assetsDir = std::string(v);
             return std::nullopt;
         }},
        {"--seed", "N", "seed of the random source, for repeatable runs",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of
             // wrapping, and 4294967296 fails as out of range.
             const auto n = ParseNumber<uint32_t>(v);
             if (!n) return "expects a whole number from 0 to 4294967295";
             c.seed = *n;
             return std::nullopt;
         }},
        {"--autoplay", nullptr, "let the scripted player tap and buy upgrades",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.autoplay = true; return std::nullopt; }},
        {"--screenshot", "FILE", "play with a hidden window until --at, write the picture as a PNG, exit",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expects a file name";
             c.screenshot = std::string(v);
             return std::nullopt;
         }},
        {"--at", "S", "game time of the --screenshot, in seconds of 1/60 s frames",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             const auto s = ParseNumber<double>(v);
             // Zero is allowed here, unlike for --seconds.
             if (!s || !(*s >= 0 && *s <= kMaxSeconds)) return fmt::format("expects seconds from 0 to {}", kMaxSeconds);
             c.screenshotAt = *s;
             return std::nullopt;
         }},
        {"--remote-config", "URL", "fetch the remote values from URL (https:// or file://) instead of the setting",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             if (!v.starts_with("https://") && !v.starts_with("file://")) return "expects an https:// or file:// URL";
             c.remoteConfigUrl = std::string(v);
             return std::nullopt;
         }},
        {"--verbose", nullptr, "print the whole log on the terminal, not only notable events, warnings and errors",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.verbose = true; return std::nullopt; }},
        {"--offline", nullptr, "the network reads as unreachable for the whole run",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.offline = true; return std::nullopt; }},
        {"--balance-report", "DIR", "play from a new save with the scripted player, write DIR/report.csv and report.png",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expects a folder";
             c.balanceReport = std::string(v);
             return std::nullopt;
         }},
        {"--hours", "H", "hours of game time the --balance-report plays (default 2)",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             const auto h = ParseNumber<double>(v);
             if (!h || !(*h > 0 && *h * 3600 <= kMaxSeconds)) return fmt::format("expects hours above 0 and at most {}", kMaxSeconds / 3600);
             c.balanceHours = *h;
             return std::nullopt;
         }},
        {"--debug-panel", nullptr, "keep the developer panel in the game (F1 shows and hides it)",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.debugPanel = true; return std::nullopt; }},
        {"--show-window", "NAME", "open a window as the game starts: settings, rating or upgrades (for screenshots)",
         [](CommandLine& c, std::string_view v) -> std::optional<std::string> {
             if (v != "settings" && v != "rating" && v != "upgrades") return "expects settings, rating or upgrades";
             c.showWindow = std::string(v);
             return std::nullopt;
         }},
        {"--check-content", nullptr, "load and check every level, preset and template, then exit",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.checkContent = true; return std::nullopt; }},
        {"--help", nullptr, "show this list",
         [](CommandLine& c, std::string_view) -> std::optional<std::string> { c.help = true; return std::nullopt; }},
    };
    return flags;
}

}  // namespace

// Expects the arguments without the program's name, since any word that matches no flag is an
// error. An empty list gives the defaults, and a repeated value option keeps its last value.
std::variant<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view inlineValue;
        bool hasInlineValue = false;
        // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b".
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& candidate : Flags()) {
            if (arg == candidate.name) flag = &candidate;
        }
        if (!flag) return CommandLineError{fmt::format("unknown option '{}' (see --help)", args[i])};
        std::string_view value;
        if (flag->value) {
            if (hasInlineValue) {
                value = inlineValue;
            } else if (i + 1 < args.size()) {
                // Steps past the value so the loop doesn't read it as an option. It is taken
                // whatever it looks like, so "--seconds -5" reaches the range check and gets that
                // message.
                value = args[++i];
            } else {
                return CommandLineError{fmt::format("{} needs a value {}", flag->name, flag->value)};
            }
        } else if (hasInlineValue) {
            return CommandLineError{fmt::format("{} takes no value", flag->name)};
        }
        // For "--frames 0" the message reads "--frames expects a whole number of frames from 1 to
        // 10000000: got '0'".
        if (auto error = flag->apply(result, value)) {
            return CommandLineError{fmt::format("{} {}: got '{}'", flag->name, *error, value)};
        }
    }
    // Pairs are checked after the loop so that the order of the options doesn't matter.
    if (result.scratchData && result.dataDir.empty()) return CommandLineError{"--scratch-data goes with --data-dir DIR"};
    if (result.frames && result.seconds) return CommandLineError{"--frames and --seconds cannot be used together"};
    // Both values can be in range and still give too many frames: 86400 seconds at 0.001 is about
    // 86.4 million.
    if (result.seconds && *result.seconds / result.frameTime > static_cast<double>(kMaxFrames)) {
        return CommandLineError{fmt::format("--seconds {} at --frame-time {} would run more than {} frames", *result.seconds,
                                            result.frameTime, kMaxFrames)};
    }
    // True when exactly one of the two was given. The time is an optional because 0 is a valid
    // moment.
    if (!result.screenshot.empty() != result.screenshotAt.has_value()) {
        return CommandLineError{"--screenshot FILE and --at S go together"};
    }
    if (!result.screenshot.empty() && (result.headless || result.frames || result.seconds)) {
        return CommandLineError{"--screenshot runs until --at; leave out --headless, --frames and --seconds"};
    }
    if (result.balanceHours && result.balanceReport.empty()) return CommandLineError{"--hours goes with --balance-report DIR"};
    if (!result.balanceReport.empty() && (result.frames || result.seconds || !result.screenshot.empty())) {
        return CommandLineError{"--balance-report plays its own --hours; leave out --frames, --seconds and --screenshot"};
    }
    // At a frame time of 0.001, 2 hours is about 7.2 million frames and passes, while 3 hours is
    // about 10.8 million and fails.
    if (result.balanceHours && *result.balanceHours * 3600 / result.frameTime > static_cast<double>(kMaxFrames)) {
        return CommandLineError{fmt::format("--hours {} at --frame-time {} would run more than {} frames", *result.balanceHours,
                                            result.frameTime, kMaxFrames)};
    }
    return result;
}

std::string CommandLineHelp() {
    std::string text = "usage: blobtraps [options]\n\n";
    for (const Flag& flag : Flags()) {
        const std::string left = flag.value ? fmt::format("{} {}", flag.name, flag.value) : flag.name;
        // Pads the left column to 18 characters but never cuts it, so a longer entry such as
        // "--balance-report DIR" pushes its help text to the right.
        text += fmt::format("  {:<18} {}\n", left, flag.help);
    }
    text += "\nEnvironment: BLOBTRAPS_DATA_DIR (data folder), BLOBTRAPS_ASSETS (content folder),\n"
            "BLOBTRAPS_SAVE_PASSPHRASE (save key, 16 ASCII characters).\n";
    return text;
}
