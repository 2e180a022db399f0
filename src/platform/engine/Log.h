#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's diagnostic log. Lines go to stderr unless a sink is installed (tests capture them).
namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Debug lines are dropped unless switched on (or BLOBTRAPS_DEBUG_LOG=1 is set): they are for
// developers chasing one thing, and a headless run would drown in them.
void SetDebugEnabled(bool enabled);
bool DebugEnabled();

// Installs a sink and returns the previous one; an empty sink restores stderr.
Sink SetSink(Sink sink);
void Write(LogLevel level, std::string_view line);

template <typename... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    if (DebugEnabled()) Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace Log
