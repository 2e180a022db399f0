#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

// Notice: a notable event the player sees on the terminal (start, stage, save, the scripted player).
enum class LogLevel { Debug, Info, Notice, Warning, Error };

// The engine's diagnostic log. With a sink installed every line goes to the sink (tests read lines
// there). Without one the terminal shows notices on stdout and warnings and errors on stderr, one short
// line each; Info and Debug lines only when verbose. With a log file open, every line also goes there,
// stamped with its time and level.
namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

inline constexpr std::uintmax_t kDefaultFileBytes = 1024 * 1024;

// Debug lines are dropped unless switched on (or BLOBTRAPS_DEBUG_LOG=1 is set): they are for
// developers chasing one thing, and a headless run would drown in them.
void SetDebugEnabled(bool enabled);
bool DebugEnabled();

// Every line on the terminal too (--verbose).
void SetVerbose(bool verbose);

// Installs a sink and returns the previous one; an empty sink restores the terminal.
Sink SetSink(Sink sink);

// Starts writing the full log to `file` (created readable by its owner only), rotated at `maxBytes`.
// False, with a warning, when it cannot be opened; the log then goes on without a file.
bool OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kDefaultFileBytes);
void CloseFile();

void Write(LogLevel level, std::string_view line);

// Formats on the stack (a line of a few hundred characters takes no heap block) and writes.
template <typename... Args>
void Format(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
    Write(level, std::string_view(line.data(), line.size()));
}

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (DebugEnabled()) Format(LogLevel::Debug, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Info, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Notice(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Notice, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Warning, format, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Format(LogLevel::Error, format, std::forward<Args>(args)...);
}

}  // namespace Log
