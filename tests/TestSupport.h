#pragma once
#include "platform/engine/Log.h"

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
