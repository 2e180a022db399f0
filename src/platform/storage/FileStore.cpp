#include "platform/storage/FileStore.h"

#include "platform/engine/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

namespace FileStore {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Closes the descriptor on every path out; Release() hands it back for a checked close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    int Release() { return std::exchange(fd, -1); }

private:
    int fd;
};

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Without this the rename itself may be lost in a power cut even though the data was synced.
// Returns 0 or the errno.
int SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) return errno;
    return 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Same folder, so the rename never crosses a file system; the name is capped so a long target name
// still leaves room for the suffix. mkstemp fills in the six X.
std::string TemporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string().substr(0, 100) + ".tmp-";
}
constexpr std::string_view kTemporaryPattern = "XXXXXX";

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    // Non-blocking, so a named pipe in the file's place is refused below instead of waiting for a writer.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno != ENOENT) Log::Warning("cannot open {}: {}", file.string(), ErrnoText(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Log::Warning("cannot read {}: not a regular file", file.string());
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t count = ::read(fd.Get(), buffer.data(), buffer.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            Log::Warning("cannot read {}: {}", file.string(), ErrnoText(errno));
            return std::nullopt;
        }
        content.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return content;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, Durability durability) {
    const bool sync = durability == Durability::PowerLoss;
    const std::filesystem::path folder = FolderOf(file);
    std::string pattern = (folder / (TemporaryPrefix(file) + std::string(kTemporaryPattern))).string();

    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.Get() < 0) {
        Log::Error("cannot write {}: creating a temporary file failed: {}", file.string(), ErrnoText(errno));
        return false;
    }
    const std::string temporary = pattern;

    const auto fail = [&](const char* step) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Log::Error("cannot write {}: {} failed: {}", file.string(), step, ErrnoText(error));
        return false;
    };
    if (!WriteAll(fd.Get(), content)) return fail("writing");
    if (sync && ::fsync(fd.Get()) != 0) return fail("fsync");
    // close can report a deferred write error (NFS), so it is checked too.
    if (::close(fd.Release()) != 0) return fail("closing");
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("renaming over the old file");

    // The new content is in place by now; a folder that cannot be synced only weakens durability.
    if (const int error = sync ? SyncFolder(folder) : 0; error != 0) {
        Log::Warning("wrote {} but syncing its folder failed: {}", file.string(), ErrnoText(error));
    }
    return true;
}

int RemoveTemporaryFiles(const std::filesystem::path& file) {
    const std::string prefix = TemporaryPrefix(file);
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(file), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + kTemporaryPattern.size() || !name.starts_with(prefix)) continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        if (::unlink(entry.path().c_str()) == 0) {
            ++removed;
        } else {
            Log::Warning("cannot remove the temporary file {}: {}", entry.path().string(), ErrnoText(errno));
        }
    }
    return removed;
}

bool CreateFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // The missing folders, outermost first; each is made owner-only as it is created.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = folder.lexically_normal(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    int error = 0;
    for (auto it = missing.rbegin(); it != missing.rend() && error == 0; ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) error = errno;
    }
    if (std::filesystem::is_directory(folder, ec)) return true;
    Log::Error("cannot create folder {}: {}", folder.string(), error != 0 ? ErrnoText(error) : "a file is in the way");
    return false;
}

}  // namespace FileStore
