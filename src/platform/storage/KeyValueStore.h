#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Small integer settings (switches and counters) by string key, kept in one JSON object file. Every
// change rewrites the file at once, atomically, so a value survives a crash right after it was set.
// A damaged or unreadable file is logged and read as empty; it is replaced only by the next change.
// Main thread only.
class KeyValueStore {
public:
    explicit KeyValueStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file; }

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

private:
    void Load();
    // A failed write is logged; the value stays in memory for the rest of the session.
    void Save() const;

    std::filesystem::path file;
    std::map<std::string, std::int32_t, std::less<>> values;
};

// The player's settings store, `settings.json` in the data folder. Rebinds (and reloads) whenever the
// data folder resolves somewhere else, so a test that switches folders sees that folder's values.
namespace PlayerSettings {
KeyValueStore& Store();
}
