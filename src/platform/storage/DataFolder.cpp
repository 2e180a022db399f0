/*
 * Decides which folder holds the game's data and how durable writes to it must be. The override,
 * its use and a change counter live in function-local statics; setting or clearing the override
 * updates all three together. Path reads the override afresh on each call, falls back to the
 * environment and then to SDL, and creates the folder before returning it.
 */
#include "platform/storage/DataFolder.h"

#include "platform/engine/Log.h"
#include "platform/storage/FileStore.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

namespace {

// An empty path means that no override is set.
std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

DataFolder::Use& OverrideUse() {
    static DataFolder::Use use = DataFolder::Use::Player;
    return use;
}

unsigned& GenerationCounter() {
    static unsigned generation = 0;
    return generation;
}

std::filesystem::path PrefPath() {
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder itself.
    const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("Quorrin", "BlobTraps"), SDL_free);
    if (!pref) {
        Log::Error("no per-user data folder ({}); using the working directory", SDL_GetError());
        std::error_code ec;
        return std::filesystem::current_path(ec);
    }
    // SDL ends the path with a separator. It is stripped, but a lone "/" stays, since removing it
    // would leave an empty path.
    std::string folder = pref.get();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder, Use use) {
    if (folder.empty()) {
        ClearOverride();
        return;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    Override() = ec ? folder : absolute;
    OverrideUse() = use;
    ++GenerationCounter();
}

void DataFolder::ClearOverride() {
    Override().clear();
    // The use is reset too; otherwise a player's folder would inherit the weaker durability of a
    // scratch override.
    OverrideUse() = Use::Player;
    ++GenerationCounter();
}

FileStore::Durability DataFolder::WriteDurability() {
    // Only SetOverride can select Scratch, so a folder taken from the environment variable gets
    // full durability.
    return OverrideUse() == Use::Scratch ? FileStore::Durability::ProcessKill : FileStore::Durability::PowerLoss;
}

unsigned DataFolder::Generation() { return GenerationCounter(); }

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder = Override();
    if (folder.empty()) {
        // An empty variable counts as unset: `BLOBTRAPS_DATA_DIR= blobtraps` must not mean the cwd.
        if (const char* fromEnvironment = std::getenv("BLOBTRAPS_DATA_DIR"); fromEnvironment && *fromEnvironment) {
            folder = fromEnvironment;
        } else {
            folder = PrefPath();
        }
    }
    FileStore::CreateFolders(folder);
    return folder;
}
