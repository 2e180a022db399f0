// The settings store: whatever the file holds, loading never fails, and what a store holds after a
// change is exactly what the next store reads back from the file.
#include "FuzzSupport.h"

#include "platform/storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Fuzz::Scratch() / "settings.json";
    const std::string_view text = Fuzz::AsText(data, size);
    Fuzz::WriteFile(file, text);

    KeyValueStore first(file);
    // The file's own keys, as far as it is JSON at all: the ones worth asking both stores about.
    std::vector<std::string> keys{"sfx", "muteMusic"};
    if (const nlohmann::json root = nlohmann::json::parse(text, nullptr, false); root.is_object()) {
        for (const auto& item : root.items()) keys.push_back(item.key());
    }
    if (keys.size() > 2) first.DeleteKey(keys[2]);
    first.SetInt("sfx", first.GetInt("sfx") ^ 1);  // a change rewrites the file

    const KeyValueStore second(file);
    constexpr std::int32_t kAbsent = -123456789;
    for (const std::string& key : keys) {
        if (first.HasKey(key) != second.HasKey(key) || first.GetInt(key, kAbsent) != second.GetInt(key, kAbsent)) {
            Fuzz::Fail("a setting did not survive a rewrite of the file: " + key);
        }
    }
    return 0;
}
