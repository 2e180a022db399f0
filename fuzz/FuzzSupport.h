#pragma once
#include "platform/engine/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// What the harnesses share: a scratch folder, a quiet log and a way to say that a check failed.
namespace Fuzz {

// A folder of this process's own, in memory where the system has a RAM disk, so the saves' fsyncs
// cost little. Emptied when it is made and removed at exit; libFuzzer's workers each get their own.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const bool ramDisk = std::filesystem::is_directory("/dev/shm", ec);
        const std::filesystem::path base = ramDisk ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        path = base / ("blobtraps-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

inline const std::filesystem::path& Scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

// Log lines are the game's business; the fuzzer's own output stays readable. BLOBTRAPS_FUZZ_LOG=1
// keeps them, for reading what one input does.
inline void SilenceLog() {
    if (const char* keep = std::getenv("BLOBTRAPS_FUZZ_LOG"); keep && std::string_view(keep) == "1") return;
    Log::SetSink([](LogLevel, std::string_view) {});
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A broken promise is a finding: abort so libFuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzz
