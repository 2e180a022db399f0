#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace Log {
namespace {
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
}  // namespace

bool& DebugFlag() {
    static bool enabled = [] {
        const char* env = std::getenv("BLOBTRAPS_DEBUG_LOG");
        return env && std::strcmp(env, "1") == 0;
    }();
    return enabled;
}

void SetDebugEnabled(bool enabled) { DebugFlag() = enabled; }
bool DebugEnabled() { return DebugFlag(); }

// Workers (file stores, HTTP) may write a line while the main thread does.
static std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

Sink SetSink(Sink sink) {
    std::lock_guard lock(WriteMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

void Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(WriteMutex());
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace Log
