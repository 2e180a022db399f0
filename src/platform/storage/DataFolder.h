#pragma once
#include "platform/storage/FileStore.h"

#include <filesystem>

// The per-user folder where the game keeps everything that must survive a restart. Resolved on every
// call, first match wins: the override from start-up (--data-dir), the BLOBTRAPS_DATA_DIR environment
// variable, SDL's per-user pref path. Tests and tools point it elsewhere so a player's save is never
// touched.
class DataFolder {
public:
    // Whether the folder holds a player's progress or is thrown away after the run (a demo, a
    // report, a screenshot's copy).
    enum class Use { Player, Scratch };

    // An empty path clears the override. A relative path is made absolute now, so a later change of
    // working directory cannot move the folder.
    static void SetOverride(const std::filesystem::path& folder, Use use = Use::Player);
    static void ClearOverride();

    // Writes to a player's folder survive a power cut; writes to a scratch folder only need to
    // survive the process, which spares a fast-forward run the disk syncs of every save.
    static FileStore::Durability WriteDurability();

    // The resolved folder, created if missing (a failure to create it is logged).
    static std::filesystem::path Path();

    // Changes whenever the override is set or cleared, so callers can keep a resolved path until
    // then instead of resolving (and touching the disk) on every call.
    static unsigned Generation();
};
