#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe whole-file writes. Failures are logged with the path and the reason,
// never with the content.
namespace FileStore {

// The file's bytes; nullopt when it is missing (not logged) or cannot be read (logged).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// What a finished write must survive. Writing a temporary file and renaming it over the target is
// enough for a killed process: the kernel still holds both. Surviving a power cut or an OS crash
// also needs the data synced before the rename and the folder synced after it, which costs far more
// than the write itself.
enum class Durability { PowerLoss, ProcessKill };

// Replaces the file's content so that a crash at any moment leaves either the old or the new content:
// a temporary file in the same folder is written (and fsync'ed for PowerLoss), renamed over the
// target, and the folder fsync'ed (for PowerLoss). On failure the old file is untouched and the
// temporary file removed. The parent folder must exist. The written file is readable by its owner
// only, like the private folder it lives in.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         Durability durability = Durability::PowerLoss);

// Removes the temporary files that writes of `file` left behind when the process was killed between
// creating and renaming them. Call it before the first write of a run; returns how many were removed.
int RemoveTemporaryFiles(const std::filesystem::path& file);

// Creates the folder and its missing parents, readable by their owner only (folders that exist keep
// their mode); true when it exists afterwards.
bool CreateFolders(const std::filesystem::path& folder);

}  // namespace FileStore
