#pragma once
#include "core/GameData.h"
#include "platform/engine/Resources.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Keeps the save record in one encrypted file: <data folder>/data/save.json holds the Base64 text of
// the AES-128-CBC encryption of the record's JSON. Writes are atomic and keep the previous good save
// as save.json.bak; a file that cannot be read back is set aside, never overwritten.
class DataManager {
public:
    static constexpr std::string_view fileDir = "/data/";
    static constexpr std::string_view fileName = "save.json";
    static constexpr std::string_view backupSuffix = ".bak";

    // Writes the current record; false (and a log line) when it could not be written.
    static bool Save();
    static bool Save(const GameData& data);
    // Reads the record, creating the file when there is none.
    static GameData Load();

    static std::filesystem::path SaveFolder();
    static std::filesystem::path SavePath();
    static std::filesystem::path BackupPath();

    // The record's JSON exactly as stored: one line, members in declaration order.
    static std::string ToJson(const GameData& data);
    // Members present overwrite those of a new record; nullopt with `error` set (naming `source` and
    // the field) when the text is not a JSON object or a member has the wrong type or range.
    static std::optional<GameData> FromJson(std::string_view json, std::string* error = nullptr,
                                            std::string_view source = fileName);

    // The cipher key: BLOBTRAPS_SAVE_PASSPHRASE, else `savePassphrase` of config/game.json; 16 ASCII
    // characters. nullopt (logged, without the value) when neither is usable.
    static std::optional<std::string> Passphrase();
    // `savePassphrase` of config/game.json in `content`, or a DataError naming the file and field.
    static std::string ConfiguredPassphrase(Resources& content);

private:
    static std::string EncryptString(std::string_view text, std::string_view passphrase);
    static std::optional<std::string> DecryptString(std::string_view cipherText, std::string_view passphrase);
    // The record in a save file's text, or nullopt with the reason.
    static std::optional<GameData> Decode(std::string_view fileText, std::string_view passphrase, std::string_view source,
                                          std::string& reason);
    static bool WriteRecord(const GameData& data, bool logJson);
    static std::filesystem::path SetAside(const std::filesystem::path& file);
    // Sets the file aside with a log line naming `problem`; false (logged) when it could not be moved.
    static bool KeepAside(const std::filesystem::path& file, const std::string& problem);
    // Whether anything, readable or not, is at `file`.
    static bool Present(const std::filesystem::path& file);
    // The backup's record, written back as the save; nullopt (logged) when there is no usable backup.
    static std::optional<GameData> RestoreBackup(std::string_view passphrase);
    // Temporary files of a write that was killed before its rename.
    static void RemoveInterruptedWrites();
};
