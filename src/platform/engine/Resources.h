#pragma once
#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// A malformed content file: the message names the file and the field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads typed fields out of one JSON object of a content file; every failure throws a DataError that
// names the file and the field's path ("assets/Levels/Level_3.json: traps[2].kind: ...").
class DataReader {
public:
    DataReader(const nlohmann::json& value, std::string file, std::string path = "");

    bool Has(std::string_view field) const;
    int Int(std::string_view field) const;
    int Int(std::string_view field, int fallback) const;
    int64_t Int64(std::string_view field) const;
    int64_t Int64(std::string_view field, int64_t fallback) const;
    double Double(std::string_view field) const;
    double Double(std::string_view field, double fallback) const;
    // A number beyond a 32-bit float's range is an error, not an infinity.
    float Float(std::string_view field) const;
    float Float(std::string_view field, float fallback) const;
    bool Bool(std::string_view field) const;
    bool Bool(std::string_view field, bool fallback) const;
    std::string String(std::string_view field) const;
    std::string String(std::string_view field, std::string fallback) const;
    Vec3 Vector3(std::string_view field) const;             // [x, y, z]
    Vec3 Vector3(std::string_view field, Vec3 fallback) const;
    Color Colour(std::string_view field) const;              // [r, g, b] or [r, g, b, a], 0..1
    Color Colour(std::string_view field, Color fallback) const;
    std::vector<Vec3> Vector3List(std::string_view field) const;  // [[x, y, z], ...]
    std::vector<int> IntList(std::string_view field) const;
    DataReader Object(std::string_view field) const;
    std::vector<DataReader> Array(std::string_view field) const;
    std::vector<DataReader> ArrayOrEmpty(std::string_view field) const;

    const nlohmann::json& Json() const { return value; }
    const std::string& File() const { return file; }
    // Throws a DataError about `field` of this object.
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

private:
    const nlohmann::json& Member(std::string_view field) const;
    // Each entry of the array `field` through `read(entry, index)`, which fails on an entry it cannot take.
    template <typename Item, typename Read>
    std::vector<Item> List(std::string_view field, std::string_view expected, Read read) const {
        const nlohmann::json& member = Member(field);
        if (!member.is_array()) Fail(field, "expected " + std::string(expected) + ", found " + member.type_name());
        std::vector<Item> items;
        items.reserve(member.size());
        for (std::size_t i = 0; i < member.size(); ++i) items.push_back(read(member[i], i));
        return items;
    }
    std::string FieldPath(std::string_view field) const;

    const nlohmann::json& value;
    std::string file;
    std::string path;
};

// The JSON value of `text`, or a DataError naming `file`: every parser failure, including a number
// beyond a double (1e999), becomes the project's own error.
nlohmann::json ParseJson(std::string_view text, std::string_view file);

// The content folder: `assets/` of the game, or the folder given by --assets.
std::filesystem::path ResolveContentFolder(const std::filesystem::path& requested = {});

// JSON data assets by resource path ("Levels/Level_3" -> <content>/Levels/Level_3.json), parsed once
// and cached. Typed assets provide `static T FromData(const DataReader&)`.
class Resources {
public:
    explicit Resources(std::filesystem::path folder = {}) : folder(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder; }
    void SetFolder(std::filesystem::path value);
    std::filesystem::path FileOf(std::string_view resourcePath, std::string_view extension = ".json") const;
    bool Exists(std::string_view resourcePath) const;

    // The parsed JSON, or a DataError naming the file.
    const nlohmann::json& Json(std::string_view resourcePath);
    // Resource paths of the JSON files directly in a folder, sorted by natural order (Enemy_2 before
    // Enemy_10).
    std::vector<std::string> List(std::string_view folderPath) const;

    // The typed asset, or a DataError naming the file and field.
    template <typename T>
    std::shared_ptr<const T> LoadOrThrow(std::string_view resourcePath) {
        const std::string key = std::string(resourcePath) + "#" + typeid(T).name();
        if (auto it = typed.find(key); it != typed.end()) return std::static_pointer_cast<const T>(it->second);
        const nlohmann::json& json = Json(resourcePath);
        auto asset = std::make_shared<const T>(T::FromData(DataReader(json, DisplayName(resourcePath))));
        typed.emplace(key, asset);
        return asset;
    }

    // The typed asset, or nullptr with the error in the log.
    template <typename T>
    std::shared_ptr<const T> Load(std::string_view resourcePath) {
        try {
            return LoadOrThrow<T>(resourcePath);
        } catch (const DataError& error) {
            LogLoadError(error);
            return nullptr;
        }
    }

    void ClearCache();

private:
    std::string DisplayName(std::string_view resourcePath) const;
    static void LogLoadError(const DataError& error);

    std::filesystem::path folder;
    std::map<std::string, nlohmann::json, std::less<>> parsed;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> typed;
};
