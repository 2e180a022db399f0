/*
 * Turns the game's progress record into an encrypted text file and back, keeping a backup and
 * moving aside what cannot be read. Saving goes from record to JSON to cipher text, then checks
 * the file on disk before replacing it; loading runs the same steps backwards and falls back to
 * the backup, then to a new record. Both directions need the same key, which is looked up on each
 * save or load rather than cached. No state is held here: the files and GameManager's record are
 * all there is. Loading may itself write, through the same routine that saving uses.
 */
#include "core/DataManager.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

using OrderedJson = nlohmann::ordered_json;

// With a fixed start block, equal records under one key encrypt to equal text, which the
// comparison in WriteRecord relies on. With another value, the first 16 bytes of existing saves
// would no longer decrypt correctly.
const std::string kZeroIv(Crypto::AesKeySize, '\0');
constexpr std::string_view kConfigPath = "config/game";

OrderedJson AmountToJson(const BigAmount& amount) {
    OrderedJson json;
    json["Mantissa"] = amount.Mantissa;
    json["Exponent"] = amount.Exponent;
    return json;
}

// A member that is present must have the right type; a missing one keeps the new record's value.
BigAmount ReadAmount(const DataReader& record, std::string_view name, const BigAmount& fallback) {
    // The fallback also works per half: an amount stored with a Mantissa but no Exponent takes the
    // new record's Exponent.
    if (!record.Has(name)) return fallback;
    const DataReader amount = record.Object(name);
    // As written; the caller normalises what it must.
    return BigAmount::Raw(amount.Double("Mantissa", fallback.Mantissa), amount.Int64("Exponent", fallback.Exponent));
}

// The characters serve directly as the key bytes, so the length must match exactly. Bytes above
// 0x7e fail whether char is signed or not: as signed values they are negative and fall below 0x20.
bool IsUsablePassphrase(std::string_view text) {
    if (text.size() != Crypto::AesKeySize) return false;
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// Local time to the second, 15 characters for a four-digit year. Two calls within one second give
// the same text, so SetAside has to check for a name already taken.
std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Money is kept in normal form; gold is left exactly as it was written.
GameData WithNormalisedMoney(GameData data) {
    // A stored 25 with exponent 3 becomes 2.5 with exponent 4, the same amount.
    data.Money = BigAmount::FromParts(data.Money.Mantissa, data.Money.Exponent);
    data.TotalMoney = BigAmount::FromParts(data.TotalMoney.Mantissa, data.TotalMoney.Exponent);
    return data;
}

}  // namespace

// The parts are joined as strings because "/data/" begins with a slash: the path operator / would
// take it as absolute and drop the data folder.
std::filesystem::path DataManager::SaveFolder() {
    // The folder is the data folder followed by "/data/", as the file has always been found there.
    return std::filesystem::path(DataFolder::Path().string() + std::string(fileDir));
}

std::filesystem::path DataManager::SavePath() { return SaveFolder() / fileName; }

std::filesystem::path DataManager::BackupPath() { return SaveFolder() / (std::string(fileName) + std::string(backupSuffix)); }

// The ordered JSON type keeps members in the order they are assigned, and dump() without an indent
// gives one line. Names must match those in FromJson: one that differs would silently load as the
// new record's value.
std::string DataManager::ToJson(const GameData& data) {
    OrderedJson json;
    json["Stage"] = data.Stage;
    json["TrapLevel"] = data.TrapLevel;
    json["SpeedLevel"] = data.SpeedLevel;
    json["EnemyLevel"] = data.EnemyLevel;
    json["Money"] = AmountToJson(data.Money);
    json["TotalMoney"] = AmountToJson(data.TotalMoney);
    json["Gold"] = AmountToJson(data.Gold);
    json["CanClaimGold"] = data.CanClaimGold;
    json["TrapRVCount"] = data.TrapRVCount;
    json["IncomeLevel"] = data.IncomeLevel;
    json["DamageLevel"] = data.DamageLevel;
    json["ClickPowerLevel"] = data.ClickPowerLevel;
    json["LuckLevel"] = data.LuckLevel;
    json["SkipAds"] = data.SkipAds;
    json["SkipAdsRewardClaimed"] = data.SkipAdsRewardClaimed;
    return json.dump();
}

// Starts from a default GameData and passes each default as the fallback, so a save written before
// a field existed still loads. Only DataError becomes nullopt; other exceptions reach the caller.
std::optional<GameData> DataManager::FromJson(std::string_view text, std::string* error, std::string_view source) {
    try {
        const nlohmann::json json = ParseJson(text, source);
        const DataReader read(json, std::string(source));
        GameData data;
        data.Stage = read.Int("Stage", data.Stage);
        data.TrapLevel = read.Int("TrapLevel", data.TrapLevel);
        data.SpeedLevel = read.Int("SpeedLevel", data.SpeedLevel);
        data.EnemyLevel = read.Int("EnemyLevel", data.EnemyLevel);
        data.Money = ReadAmount(read, "Money", data.Money);
        data.TotalMoney = ReadAmount(read, "TotalMoney", data.TotalMoney);
        data.Gold = ReadAmount(read, "Gold", data.Gold);
        data.CanClaimGold = read.Bool("CanClaimGold", data.CanClaimGold);
        data.TrapRVCount = read.Int("TrapRVCount", data.TrapRVCount);
        data.IncomeLevel = read.Int("IncomeLevel", data.IncomeLevel);
        data.DamageLevel = read.Int("DamageLevel", data.DamageLevel);
        data.ClickPowerLevel = read.Int("ClickPowerLevel", data.ClickPowerLevel);
        data.LuckLevel = read.Int("LuckLevel", data.LuckLevel);
        data.SkipAds = read.Int("SkipAds", data.SkipAds);
        data.SkipAdsRewardClaimed = read.Bool("SkipAdsRewardClaimed", data.SkipAdsRewardClaimed);
        return data;
    } catch (const DataError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string DataManager::ConfiguredPassphrase(Resources& content) {
    const DataReader config(content.Json(kConfigPath), content.FileOf(kConfigPath).string());
    std::string value = config.String("savePassphrase");
    if (!IsUsablePassphrase(value)) config.Fail("savePassphrase", "must be 16 ASCII characters");
    return value;
}

std::optional<std::string> DataManager::Passphrase() {
    if (const char* env = std::getenv("BLOBTRAPS_SAVE_PASSPHRASE"); env && *env) {
        // A variable that is set but unusable does not fall through to the config file, since a
        // different key would make the existing save look damaged. An empty variable counts as
        // unset.
        if (IsUsablePassphrase(env)) return std::string(env);
        Log::Error("BLOBTRAPS_SAVE_PASSPHRASE must be 16 ASCII characters; the save is not touched");
        return std::nullopt;
    }
    try {
        // Declared outside the branch so that the Resources built when no engine is running
        // outlives the pointer to it. The passphrase is returned by value and does not depend on
        // it.
        std::optional<Resources> own;
        Resources* content = nullptr;
        if (Engine::HasCurrent()) {
            content = &Engine::Current().Content();
        } else {
            own.emplace(ResolveContentFolder());
            content = &*own;
        }
        return ConfiguredPassphrase(*content);
    } catch (const DataError& error) {
        Log::Error("{}; the save is not touched", error.what());
    }
    return std::nullopt;
}

std::string DataManager::EncryptString(std::string_view text, std::string_view passphrase) {
    return Crypto::Base64Encode(Crypto::Aes128CbcEncrypt(text, passphrase, kZeroIv));
}

std::optional<std::string> DataManager::DecryptString(std::string_view cipherText, std::string_view passphrase) {
    const std::optional<std::string> bytes = Crypto::Base64Decode(cipherText);
    if (!bytes) return std::nullopt;
    return Crypto::Aes128CbcDecrypt(*bytes, passphrase, kZeroIv);
}

std::optional<GameData> DataManager::Decode(std::string_view fileText, std::string_view passphrase, std::string_view source,
                                            std::string& reason) {
    // A line break added by an editor is not damage.
    while (!fileText.empty() && (fileText.back() == '\n' || fileText.back() == '\r')) fileText.remove_suffix(1);
    // DecryptString decodes the text again; this separate check lets the reason tell bad Base64
    // from a failed decryption.
    if (!Crypto::Base64Decode(fileText)) {
        reason = "not Base64 text";
        return std::nullopt;
    }
    const std::optional<std::string> json = DecryptString(fileText, passphrase);
    if (!json) {
        reason = "does not decrypt with the save key";
        return std::nullopt;
    }
    std::string error;
    std::optional<GameData> data = FromJson(*json, &error, source);
    if (!data) reason = "not a valid record: " + error;
    return data;
}

bool DataManager::Save() { return Save(GameManager::GameData()); }

bool DataManager::Save(const GameData& data) { return WriteRecord(data, true); }

bool DataManager::WriteRecord(const GameData& data, bool logJson) {
    const std::filesystem::path folder = SaveFolder();
    Log::Info("{}", folder.string());
    if (!FileStore::CreateFolders(folder)) {
        Log::Error("save failed: cannot create {}", folder.string());
        return false;
    }
    const std::string json = ToJson(data);
    if (logJson) Log::Info("{}", json);
    const std::optional<std::string> passphrase = Passphrase();
    // Checked before the existing save is read or moved, so a missing key leaves both save and
    // backup as they were.
    if (!passphrase) return false;
    const std::string text = EncryptString(json, *passphrase);

    // The file being replaced becomes the backup, when it still holds a good record. One that cannot
    // be read or decoded may be all that is left of the player's progress: it is kept aside first,
    // and where even that fails it is not replaced.
    const std::filesystem::path path = SavePath();
    const std::optional<std::string> previous = FileStore::ReadWholeFile(path);
    std::string reason;
    if (!previous && Present(path)) {
        if (!KeepAside(path, "cannot be read")) {
            Log::Error("save failed: {} cannot be read and is not replaced", path.string());
            return false;
        }
    } else if (previous && !previous->empty() && *previous != text) {
        // Only a save that decodes may replace the backup, so a damaged file never pushes out a
        // good copy. An empty file or one identical to the new text skips this step, and the older
        // backup stays.
        if (!Decode(*previous, *passphrase, fileName, reason)) {
            if (!KeepAside(path, "is damaged (" + reason + ")")) {
                Log::Error("save failed: {} is damaged and is not replaced", path.string());
                return false;
            }
        } else if (!FileStore::WriteFileAtomically(BackupPath(), *previous, DataFolder::WriteDurability())) {
            // A failed backup does not stop the save: the new record is still written below.
            Log::Warning("could not refresh the save backup {}", BackupPath().string());
        }
    }
    if (!FileStore::WriteFileAtomically(path, text, DataFolder::WriteDurability())) {
        Log::Error("save failed: {} could not be written", path.string());
        return false;
    }
    Log::Notice("saved: stage {}", data.Stage);
    return true;
}

// Returns the new path, or an empty one when the rename fails and the file is still in place.
std::filesystem::path DataManager::SetAside(const std::filesystem::path& file) {
    std::filesystem::path target = file.string() + ".damaged-" + Timestamp();
    // rename would replace an existing file on POSIX systems, so a free name is sought first: the
    // plain time stamp, then the suffixes -2, -3 and so on.
    for (int n = 2; Present(target); ++n) {
        target = file.string() + ".damaged-" + Timestamp() + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::Error("could not set aside {}: {}", file.string(), ec.message());
        return {};
    }
    return target;
}

bool DataManager::Present(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    // Anything but a plain "no such file" means something may be there.
    return exists || (ec && ec != std::errc::no_such_file_or_directory);
}

bool DataManager::KeepAside(const std::filesystem::path& file, const std::string& problem) {
    const std::filesystem::path kept = SetAside(file);
    if (kept.empty()) {
        Log::Error("save file {} {}; it is left in place", file.string(), problem);
        return false;
    }
    Log::Error("save file {} {}; kept as {}", file.string(), problem, kept.filename().string());
    return true;
}

std::optional<GameData> DataManager::RestoreBackup(std::string_view passphrase) {
    const std::optional<std::string> backup = FileStore::ReadWholeFile(BackupPath());
    if (!backup) {
        Log::Error("there is no save backup; starting a new record");
        return std::nullopt;
    }
    std::string reason;
    std::optional<GameData> restored = Decode(*backup, passphrase, BackupPath().filename().string(), reason);
    if (!restored) {
        Log::Error("the save backup is damaged too ({}); starting a new record", reason);
        return std::nullopt;
    }
    Log::Warning("save restored from the backup {}", BackupPath().filename().string());
    restored = WithNormalisedMoney(*restored);
    // Both callers arrive with the save empty or moved away, so WriteRecord leaves the backup
    // alone here. The result is ignored: play continues with the restored record even if it could
    // not be written back.
    WriteRecord(*restored, false);
    return restored;
}

void DataManager::RemoveInterruptedWrites() {
    const int removed = FileStore::RemoveTemporaryFiles(SavePath()) + FileStore::RemoveTemporaryFiles(BackupPath());
    if (removed > 0) Log::Warning("removed {} temporary save file(s) left by an interrupted write", removed);
}

// Always returns a playable record, whatever the state of the disk; failures show only in the log.
GameData DataManager::Load() {
    const std::filesystem::path path = SavePath();
    GameData record;
    RemoveInterruptedWrites();

    if (!Present(path)) {
        WriteRecord(record, true);
        return record;
    }
    const std::optional<std::string> text = FileStore::ReadWholeFile(path);
    const std::optional<std::string> passphrase = Passphrase();
    // Without a key the file cannot be judged, so it is neither moved nor replaced. WriteRecord
    // needs the key as well, so later saves fail until one is available.
    if (!passphrase) return record;
    if (text && text->empty()) {
        // A file emptied by a full disk or an editor: the backup still holds the player's progress.
        // Without one the empty file stays as it is until the next save.
        Log::Error("save file {} is empty", path.string());
        return RestoreBackup(*passphrase).value_or(record);
    }

    std::string problem = "cannot be read";
    if (text) {
        std::string reason;
        if (std::optional<GameData> loaded = Decode(*text, *passphrase, fileName, reason)) {
            record = WithNormalisedMoney(*loaded);
            Log::Info("{}", path.string());
            return record;
        }
        problem = "is damaged (" + reason + ")";
    }

    // Unreadable or damaged, the file goes aside before anything replaces it. Where it cannot be
    // moved, saves refuse to write over it too, so play goes on without saving.
    if (!KeepAside(path, problem)) return record;
    if (std::optional<GameData> restored = RestoreBackup(*passphrase)) return *restored;
    // Reached once the bad file is out of the way and no backup was usable, so the new record
    // takes the free path.
    WriteRecord(record, true);
    return record;
}
