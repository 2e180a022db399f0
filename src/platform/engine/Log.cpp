#include "platform/engine/Log.h"

#include <cstdio>
#include <utility>

namespace Log {
namespace {
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
}  // namespace

Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void Write(LogLevel level, std::string_view line) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace Log
