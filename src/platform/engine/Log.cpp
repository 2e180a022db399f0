/*
 * Sends each log line to the log file, if one is open, and then to either the installed sink or
 * the terminal. The file, sink and verbose flag live in one shared object guarded by its mutex,
 * which is not recursive, so nothing may log while holding it.
 */
#include "platform/engine/Log.h"

#include "platform/engine/LogFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>

namespace Log {
namespace {

// Lines may come from worker threads; the terminal and the file take one whole line at a time.
struct Outputs {
    std::mutex mutex;
    Sink sink;
    std::unique_ptr<LogFile> file;
    bool verbose = false;
};

Outputs& Current() {
    // Built on first use, so logging also works during the start-up of other static objects.
    static Outputs outputs;
    return outputs;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Notice: return "notice";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Local wall-clock time to the millisecond: the file is read beside other programs' logs.
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps only the part below one second: a count of 5007 ms gives 7, printed as "007".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{}.{:03}", text, millis);
}

void ToTerminal(LogLevel level, std::string_view line) {
    if (level >= LogLevel::Warning) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
    } else {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);  // keeps the order with stderr when both go to one place
    }
}

}  // namespace

bool& DebugFlag() {
    // The environment is read once, on first use, and only the exact value "1" switches debug
    // lines on. Later changes come through SetDebugEnabled.
    static bool enabled = [] {
        const char* env = std::getenv("BLOBTRAPS_DEBUG_LOG");
        return env && std::strcmp(env, "1") == 0;
    }();
    return enabled;
}

void SetDebugEnabled(bool enabled) { DebugFlag() = enabled; }
bool DebugEnabled() { return DebugFlag(); }

void SetVerbose(bool verbose) {
    std::lock_guard lock(Current().mutex);
    Current().verbose = verbose;
}

Sink SetSink(Sink sink) {
    std::lock_guard lock(Current().mutex);
    return std::exchange(Current().sink, std::move(sink));
}

bool OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    // Opened before the lock is taken, because the warning below goes through Write, which locks
    // the same mutex. On failure a file opened earlier stays in use.
    auto opened = std::make_unique<LogFile>(file, maxBytes);
    if (!opened->IsOpen()) {
        Warning("cannot write the log file {}: {}", file.string(), opened->Error());
        return false;
    }
    std::lock_guard lock(Current().mutex);
    Current().file = std::move(opened);
    return true;
}

void CloseFile() {
    std::lock_guard lock(Current().mutex);
    Current().file.reset();
}

void Write(LogLevel level, std::string_view line) {
    Outputs& outputs = Current();
    Sink sink;
    {
        std::lock_guard lock(outputs.mutex);
        // Written whatever the verbose flag or sink says. The level is padded to seven characters,
        // the length of "warning", so that the messages line up.
        if (outputs.file) outputs.file->Append(fmt::format("{} {:<7} {}", Stamp(), LevelName(level), line));
        if (!outputs.sink) {
            if (outputs.verbose || level >= LogLevel::Notice) ToTerminal(level, line);
            return;
        }
        // A copy, so that another thread replacing the sink cannot destroy it during the call.
        sink = outputs.sink;
    }
    // Outside the lock: a sink may log in turn.
    sink(level, line);
}

}  // namespace Log
