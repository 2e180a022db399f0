/*
 * Appends lines to a size-bounded file through a raw descriptor. `fd` is -1 whenever no file is
 * usable, and Append then does nothing; `size` tracks the file's length and decides when to
 * rotate.
 */
#include "platform/engine/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

LogFile::LogFile(std::filesystem::path file, std::uintmax_t maxBytes) : file(std::move(file)), maxBytes(maxBytes) { OpenFile(); }

LogFile::~LogFile() {
    if (fd >= 0) ::close(fd);
}

void LogFile::OpenFile() {
    // O_NOFOLLOW: a link planted in the data folder must not make the game write somewhere else.
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The message is built before the close below, which could overwrite errno.
        error = fd < 0 ? std::generic_category().message(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        fd = -1;
        return;
    }
    // A file left by an older build may be readable by others.
    if ((info.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
    // Text from earlier runs counts towards the bound.
    size = static_cast<std::uintmax_t>(info.st_size);
    error.clear();
}

void LogFile::Rotate() {
    ::close(fd);
    fd = -1;
    std::error_code ec;
    std::filesystem::rename(file, RotatedPath(), ec);
    OpenFile();
}

void LogFile::Append(std::string_view line) {
    if (fd < 0) return;
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\n');
    // With a bound of 100 and 95 bytes present, four characters plus the break fit exactly, while
    // five rotate first. An empty file takes even an oversized line, as rotating would gain
    // nothing.
    if (size > 0 && size + text.size() > maxBytes) {
        Rotate();
        if (fd < 0) return;
    }
    std::string_view rest = text;
    // One write may take only part of the text, so the loop continues with the rest.
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
        size += static_cast<std::uintmax_t>(written);
    }
}
