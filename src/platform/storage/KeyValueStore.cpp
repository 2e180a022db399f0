/*
 * Holds integer settings in a map that is filled from a JSON file at construction and written back
 * whole on each change. Lookups read only the map, while SetInt and a DeleteKey that removes
 * something go through Save. PlayerSettings::Store keeps one such store for the process and
 * replaces it, which loads the new file, when the settings path changes.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace {

// The unsigned test comes first because is_number_integer is also true for unsigned values, and a
// huge one read as int64_t could wrap into range. 3000000000 exceeds 2147483647 and gives nullopt,
// as do 1.0, true and "1".
std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(number);
        }
    }
    return std::nullopt;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file(std::move(file)) { Load(); }

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values.find(key);
    return it != values.end() ? it->second : fallback;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    values.insert_or_assign(std::string(key), value);
    Save();
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    // Deleting an absent key returns before Save, so it neither rewrites nor creates the file.
    if (it == values.end()) return;
    values.erase(it);
    Save();
}

void KeyValueStore::Load() {
    values.clear();
    if (const int removed = FileStore::RemoveTemporaryFiles(file); removed > 0) {
        Log::Warning("removed {} temporary settings file(s) left by an interrupted write", removed);
    }
    // Missing is the normal first run; unreadable was already logged by the read.
    const std::optional<std::string> text = FileStore::ReadWholeFile(file);
    if (!text) return;

    // Neither the text nor the parser's message (which quotes it) goes to the log.
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    // With exceptions turned off, a syntax error yields a discarded value. Valid JSON of another
    // kind, such as an array, is refused as well, because only an object has keys.
    if (root.is_discarded() || !root.is_object()) {
        Log::Warning("settings file {} is damaged; using defaults until the next change replaces it", file.string());
        return;
    }
    int skipped = 0;
    for (const auto& [key, value] : root.items()) {
        if (const std::optional<std::int32_t> number = AsInt32(value)) {
            values.emplace(key, *number);
        } else {
            // Skipped entries never enter the map, so the next Save writes the file without them.
            ++skipped;
        }
    }
    if (skipped > 0) {
        Log::Warning("settings file {}: ignored {} entries that are not 32-bit integers", file.string(), skipped);
    }
}

void KeyValueStore::Save() const {
    // A bare file name has no parent path and needs no folder created.
    if (const auto folder = file.parent_path(); !folder.empty() && !FileStore::CreateFolders(folder)) return;
    const nlohmann::json root(values);
    // Replacing invalid UTF-8 in a key keeps a bad key from throwing out of a setter.
    FileStore::WriteFileAtomically(file, root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

namespace PlayerSettings {

KeyValueStore& Store() {
    // Sounds ask for their switches on every play: resolve the folder only when it may have moved.
    static std::optional<KeyValueStore> store;
    // The counter reveals override changes only. The environment variable can change without
    // touching it, so its last value is kept and compared separately; unset and empty count as the
    // same, as they do in DataFolder::Path.
    static unsigned generation = 0;
    static std::string environment;
    const char* fromEnvironment = std::getenv("BLOBTRAPS_DATA_DIR");
    const std::string_view currentEnvironment = fromEnvironment ? fromEnvironment : "";
    if (!store || generation != DataFolder::Generation() || environment != currentEnvironment) {
        generation = DataFolder::Generation();
        environment = currentEnvironment;
        std::filesystem::path file = DataFolder::Path() / "settings.json";
        // If the path resolves to the same file, the loaded store stays, including values whose
        // write failed.
        if (!store || store->File() != file) store.emplace(std::move(file));
    }
    return *store;
}

}  // namespace PlayerSettings
