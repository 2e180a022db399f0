#pragma once
#include "platform/engine/Log.h"

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// A fresh folder under the system's temp directory, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path = std::filesystem::temp_directory_path() / ("blobtraps-test-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// Sets the process's file creation mask for the lifetime of the object. A mask of 0 shows the mode a
// file or folder is created with, before the user's mask narrows it.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous;
};

// The permission bits of a file or folder.
inline unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
}

// Captures log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture() {
        previous = Log::SetSink([this](LogLevel level, std::string_view line) {
            lines.emplace_back(line);
            levels.push_back(level);
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view fragment) const {
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    std::string All() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }

    std::vector<std::string> lines;
    std::vector<LogLevel> levels;

private:
    Log::Sink previous;
};
