#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// An append-only text file kept to a bound: when a line would take it past `maxBytes`, the file is
// renamed to `<name>.1` (replacing the older one) and a new one is started, so the two together never
// hold much more than twice the bound. The file is the player's private data: readable by its owner
// only. Writes go straight to the file, so a crash loses no line.
class LogFile {
public:
    // Opens (or creates) the file; see IsOpen.
    LogFile(std::filesystem::path file, std::uintmax_t maxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // Why the file could not be opened.
    const std::string& Error() const { return error; }

    // Appends the line and a line break; a failed write is dropped (there is nowhere to report it).
    void Append(std::string_view line);

    const std::filesystem::path& Path() const { return file; }
    std::filesystem::path RotatedPath() const { return file.string() + ".1"; }

private:
    void OpenFile();
    void Rotate();

    std::filesystem::path file;
    std::uintmax_t maxBytes;
    std::uintmax_t size = 0;
    int fd = -1;
    std::string error;
};
