// The save loader end to end: the file's text through Base64, decryption and JSON to the record, then a
// save of that record and a second load, which must give the same record back.
//
// Input: one flag byte, the save file, and optionally a zero byte and the backup file. Flag bit 0
// (bit 1 for the backup) has the harness encrypt that part with the save key first, so the fuzzer
// reaches the record reader and not only the decoder.
#include "FuzzSupport.h"

#include "core/DataManager.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPassphrase = "fuzz-save-key-16";

std::string AsFileText(std::string_view part, bool encrypt) {
    if (!encrypt) return std::string(part);
    return Crypto::Base64Encode(Crypto::Aes128CbcEncrypt(part, kPassphrase, std::string(Crypto::AesKeySize, '\0')));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("BLOBTRAPS_SAVE_PASSPHRASE", kPassphrase, 1);
    DataFolder::SetOverride(Fuzz::Scratch());
    Fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view input = Fuzz::AsText(data + 1, size - 1);
    const std::size_t split = input.find('\0');

    std::error_code ec;
    std::filesystem::remove_all(DataManager::SaveFolder(), ec);
    FileStore::CreateFolders(DataManager::SaveFolder());
    Fuzz::WriteFile(DataManager::SavePath(), AsFileText(input.substr(0, split), flags & 1));
    if (split != std::string_view::npos) {
        Fuzz::WriteFile(DataManager::BackupPath(), AsFileText(input.substr(split + 1), flags & 2));
    }

    const GameData first = DataManager::Load();
    if (!DataManager::Save(first)) Fuzz::Fail("the loaded record could not be saved");
    const GameData second = DataManager::Load();
    if (DataManager::ToJson(first) != DataManager::ToJson(second)) {
        Fuzz::Fail("the record changed on its way through a save: " + DataManager::ToJson(first) + " became " +
                   DataManager::ToJson(second));
    }
    return 0;
}
