/*
 * Exercises saving, loading and recovery of the game record on real files in a temporary folder.
 * The fixture points DataFolder there and fetches the key DataManager uses, so a test can plant
 * files of its own in place of the save and then judge the loaded record, the files left behind
 * and the captured log. A record travels as JSON, then AES-128-CBC, then Base64; a save that
 * changes it keeps the previous file as the backup. When the save cannot be used, Load turns to
 * that backup and, failing that, to a new record. The override is shared by the whole process, so
 * TearDown clears it.
 */
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reading each char as unsigned keeps bytes from 0x80 up from turning negative, so each byte gives
// exactly two digits; "A" becomes 41.
std::string Hex(std::string_view bytes) {
    std::string hex;
    for (unsigned char c : bytes) hex += fmt::format("{:02x}", c);
    return hex;
}

// Decrypts a save with the openssl command-line tool, the way anyone with the key could.
std::optional<std::string> DecryptWithOpenSsl(const fs::path& file, const std::string& key) {
    // Without the tool the result is empty, which lets a caller leave out this one check and keep
    // the others.
    if (std::system("openssl version > /dev/null 2>&1") != 0) return std::nullopt;
    // With -K the tool takes the key itself as hex digits and derives nothing from a password. -A
    // makes it read the Base64 as one long line, which is how the save is written.
    const std::string command = fmt::format("openssl enc -d -aes-128-cbc -K {} -iv 00000000000000000000000000000000 "
                                            "-base64 -A -in '{}'",
                                            Hex(key), file.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The output counts only if the tool exited with 0, so partial text from a failed run is
    // dropped.
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

class DataManagerTest : public ::testing::Test {
protected:
    // Declared before engine and so destroyed after it, which keeps the folder in place while the
    // engine shuts down.
    TempFolder folder;
    Engine engine;
    std::string key;

    void SetUp() override {
        // A value from the developer's own shell would otherwise change the key the tests run
        // with.
        unsetenv("BLOBTRAPS_SAVE_PASSPHRASE");
        DataFolder::SetOverride(folder.Path());
        key = DataManager::Passphrase().value_or("");
        // AES-128 needs a key of exactly 16 bytes. A missing passphrase arrives here as an empty
        // string and fails too, before the test body runs.
        ASSERT_EQ(key.size(), 16u);
    }
    void TearDown() override { DataFolder::ClearOverride(); }

    // Takes the same steps as a real save, so Load gets as far as reading the JSON. This lets a
    // test plant text that ToJson would not write, such as a string for Stage.
    std::string Encrypted(const std::string& json) const {
        return Crypto::Base64Encode(Crypto::Aes128CbcEncrypt(json, key, std::string(16, '\0')));
    }
    void WriteSaveJson(const std::string& json) {
        fs::create_directories(DataManager::SaveFolder());
        WriteRaw(Encrypted(json));
    }
    void WriteRaw(const std::string& text, const fs::path& file = DataManager::SavePath()) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before the next call reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    // The marker tells a missing file from an empty one; several tests depend on that difference.
    std::string Read(const fs::path& file) { return FileStore::ReadWholeFile(file).value_or("<missing>"); }
    // The save folder must exist, since directory_iterator throws on a missing one.
    std::vector<fs::path> DamagedFiles() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(DataManager::SaveFolder())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(DataManagerTest, FirstLoadCreatesFolderAndFileThatAStandardToolDecrypts) {
    // Load has to create the folder itself, so the test is worth something only if nothing has
    // made it yet.
    ASSERT_FALSE(fs::exists(DataManager::SaveFolder()));
    const GameData data = DataManager::Load();
    EXPECT_EQ(data.Stage, 1);
    EXPECT_EQ(data.EnemyLevel, 0);
    EXPECT_EQ(data.Money, BigAmount(6));
    ASSERT_TRUE(fs::exists(DataManager::SavePath()));
    EXPECT_EQ(DataManager::SavePath(), folder.Path() / "data" / "save.json");

    const std::string text = Read(DataManager::SavePath());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    const auto plain = DecryptWithOpenSsl(DataManager::SavePath(), key);
    // This stands after the other checks, so they still count where the tool is absent.
    if (!plain) GTEST_SKIP() << "openssl command not available";
    EXPECT_EQ(*plain, DataManager::ToJson(GameData{}));
}

TEST_F(DataManagerTest, SavedRecordRoundTripsAndTwoSavesGiveIdenticalBytes) {
    GameData data;
    data.Stage = 9;
    data.Money = BigAmount::FromParts(1.25, 40);
    data.Gold = BigAmount(77);
    data.SkipAdsRewardClaimed = true;
    ASSERT_TRUE(DataManager::Save(data));
    const std::string first = Read(DataManager::SavePath());
    ASSERT_TRUE(DataManager::Save(data));
    // Equal records must give equal bytes, so nothing random or dependent on the time may enter
    // the file.
    EXPECT_EQ(Read(DataManager::SavePath()), first);

    const GameData loaded = DataManager::Load();
    // Comparing the JSON covers every member that gets written, including those this test leaves
    // at their start values.
    EXPECT_EQ(DataManager::ToJson(loaded), DataManager::ToJson(data));
}

TEST_F(DataManagerTest, EmptyFileGivesANewRecordAndIsNotTouched) {
    WriteRaw("");
    GameData data = DataManager::Load();
    EXPECT_EQ(DataManager::ToJson(data), DataManager::ToJson(GameData{}));
    // With no backup to fall back on, Load returns a new record but writes nothing. That differs
    // from a damaged file, which is set aside and replaced.
    EXPECT_EQ(Read(DataManager::SavePath()), "");
    EXPECT_FALSE(fs::exists(DataManager::BackupPath()));
}

TEST_F(DataManagerTest, EmptyFileBesideAGoodBackupRestoresTheBackupForGood) {
    GameData data;
    data.Stage = 9;
    data.Gold = BigAmount(120);
    ASSERT_TRUE(DataManager::Save(data));
    data.Stage = 10;
    ASSERT_TRUE(DataManager::Save(data));  // the backup holds stage 9
    WriteRaw("");

    LogCapture log;
    GameData loaded = DataManager::Load();
    EXPECT_EQ(loaded.Stage, 9);
    EXPECT_EQ(loaded.Gold, BigAmount(120));
    EXPECT_TRUE(log.Contains("is empty")) << log.All();
    EXPECT_TRUE(log.Contains("restored from the backup")) << log.All();
    // Two saves later the stage is still on disk, in the save and in its backup.
    loaded.Money = BigAmount(5);
    ASSERT_TRUE(DataManager::Save(loaded));
    loaded.Money = BigAmount(7);
    ASSERT_TRUE(DataManager::Save(loaded));
    EXPECT_EQ(DataManager::Load().Stage, 9);
    // Emptying the save once more forces the load through the backup. After two saves that must
    // hold the restored stage 9, not the empty file or a new record.
    WriteRaw("");
    EXPECT_EQ(DataManager::Load().Stage, 9);
}

TEST_F(DataManagerTest, LoadRemovesTemporaryFilesOfAnInterruptedSave) {
    GameData data;
    data.Stage = 4;
    ASSERT_TRUE(DataManager::Save(data));
    const std::vector<std::string> leftovers = {".save.json.tmp-Ab12Cd", ".save.json.bak.tmp-Ef34Gh"};
    for (const std::string& name : leftovers) WriteRaw("half a sa", DataManager::SaveFolder() / name);
    // A file with an unrelated name has to survive, so the clean-up may go by the temporary names
    // alone and not sweep the folder.
    WriteRaw("kept", DataManager::SaveFolder() / "notes.txt");

    LogCapture log;
    EXPECT_EQ(DataManager::Load().Stage, 4);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(DataManager::SaveFolder() / name)) << name;
    EXPECT_EQ(Read(DataManager::SaveFolder() / "notes.txt"), "kept");
    EXPECT_TRUE(log.Contains("removed 2 temporary save file(s)")) << log.All();
}

TEST_F(DataManagerTest, MoneyIsNormalisedOnLoadAndGoldIsKeptAsWritten) {
    // Money's 25 with exponent 0 becomes 2.5 with 1, and TotalMoney's 0.05 with 3, worth 50,
    // becomes 5 with 1. Gold has the same fields as Money but must come back unchanged.
    WriteSaveJson(R"({"Stage":2,"Money":{"Mantissa":25.0,"Exponent":0},"TotalMoney":{"Mantissa":0.05,"Exponent":3},)"
                  R"("Gold":{"Mantissa":25.0,"Exponent":0}})");
    const GameData data = DataManager::Load();
    EXPECT_DOUBLE_EQ(data.Money.Mantissa, 2.5);
    EXPECT_EQ(data.Money.Exponent, 1);
    EXPECT_DOUBLE_EQ(data.TotalMoney.Mantissa, 5.0);
    EXPECT_EQ(data.TotalMoney.Exponent, 1);
    EXPECT_DOUBLE_EQ(data.Gold.Mantissa, 25.0);
    EXPECT_EQ(data.Gold.Exponent, 0);
}

TEST_F(DataManagerTest, AmountsAtTheEndsOfTheExponentRangeLoadAndSaveBack) {
    // Normalising 25 at the top exponent would need one more than int64 holds, so Money stops at
    // the largest amount. 0.5 at the bottom would need one less, so TotalMoney becomes zero.
    WriteSaveJson(R"({"Money":{"Mantissa":25.0,"Exponent":9223372036854775807},)"
                  R"("TotalMoney":{"Mantissa":0.5,"Exponent":-9223372036854775808},)"
                  R"("Gold":{"Mantissa":-3.0,"Exponent":-9223372036854775808}})");
    const GameData data = DataManager::Load();
    EXPECT_EQ(data.Money, BigAmount::Raw(std::nextafter(10.0, 0.0), INT64_MAX));
    EXPECT_EQ(data.TotalMoney, BigAmount());
    EXPECT_EQ(data.Gold.Exponent, INT64_MIN);  // gold is kept as written
    ASSERT_TRUE(DataManager::Save(data));
    // What was clamped on load must save and load again without changing further.
    EXPECT_EQ(DataManager::ToJson(DataManager::Load()), DataManager::ToJson(data));
}

TEST_F(DataManagerTest, MissingMembersKeepNewRecordValuesAndUnknownOnesAreIgnored) {
    GameData written;
    written.Stage = 5;
    written.SkipAds = 3;
    written.LuckLevel = 2;
    std::string json = DataManager::ToJson(written);
    // Swaps SkipAds for a member no record has, so one text tests both a missing and an unknown
    // name. If the text were not found, replace would throw out_of_range, so a change in the JSON
    // layout fails the test instead of emptying it. SkipAds was written as 3, so reading 0 shows
    // the new-record value.
    json.replace(json.find(R"(,"SkipAds":3)"), std::string(R"(,"SkipAds":3)").size(), R"(,"Future":[1,2])");
    WriteSaveJson(json);
    const GameData data = DataManager::Load();
    EXPECT_EQ(data.SkipAds, 0);
    EXPECT_EQ(data.Stage, 5);
    EXPECT_EQ(data.LuckLevel, 2);
}

TEST_F(DataManagerTest, ASaveKeepsThePreviousGoodSaveAsBackup) {
    GameData data;
    data.Stage = 2;
    ASSERT_TRUE(DataManager::Save(data));
    // Kept as raw bytes because the backup has to be the earlier file itself, byte for byte, not
    // the record written anew.
    const std::string stageTwo = Read(DataManager::SavePath());
    data.Stage = 3;
    ASSERT_TRUE(DataManager::Save(data));
    EXPECT_EQ(Read(DataManager::BackupPath()), stageTwo);
    // Nothing but the save and its backup is left in the folder (no temporary files).
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DataManager::SaveFolder())) names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save.json", "save.json.bak"}));
}

TEST_F(DataManagerTest, DamagedFileIsKeptAsideAndTheBackupIsUsed) {
    GameData good;
    good.Stage = 6;
    good.Gold = BigAmount(40);
    ASSERT_TRUE(DataManager::Save(good));
    ASSERT_TRUE(DataManager::Save(good));  // unchanged: no backup yet
    good.Stage = 7;
    ASSERT_TRUE(DataManager::Save(good));  // backup now holds stage 6

    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // This key has the right length, so the failure comes from decrypting and not from a refused
    // key.
    const std::string otherKey = "0123456789abcdef";
    // The rows fail at successive stages: Base64, decryption, JSON syntax, then member types and
    // ranges. The numbers sit just past their limits: 2147483648 is one over int32 and
    // 9223372036854775808 one over int64, while 18446744073709551615 would turn into -1 if its
    // bits were read as signed. The last column is the part of the log message that must name the
    // cause.
    const Case cases[] = {
        {"not Base64", "this is not base64!", "not Base64"},
        {"wrong key", Crypto::Base64Encode(Crypto::Aes128CbcEncrypt(DataManager::ToJson(good), otherKey, std::string(16, '\0'))),
         "does not decrypt"},
        {"not JSON", Encrypted("{\"Stage\":"), "not a valid record"},
        {"wrong member type", Encrypted(R"({"Stage":"seven"})"), "save.json: field 'Stage': expected an integer, found string"},
        // Hand-edited records: nothing here may abort or be read as some other value.
        {"number beyond a double", Encrypted(R"({"Money":{"Mantissa":1e999,"Exponent":0}})"), "number overflow"},
        {"unsigned wrap", Encrypted(R"({"Stage":18446744073709551615})"), "field 'Stage': integer out of range"},
        {"beyond int32", Encrypted(R"({"SpeedLevel":2147483648})"), "field 'SpeedLevel': integer out of range"},
        {"exponent beyond int64", Encrypted(R"({"Gold":{"Mantissa":1.0,"Exponent":9223372036854775808}})"),
         "field 'Gold.Exponent': integer out of range"},
        {"fractional exponent", Encrypted(R"({"Gold":{"Mantissa":1.0,"Exponent":1.5}})"), "field 'Gold.Exponent': expected an integer"},
        {"amount not an object", Encrypted(R"({"Money":[6,0]})"), "field 'Money': expected an object, found array"},
        {"flag not a bool", Encrypted(R"({"CanClaimGold":1})"), "field 'CanClaimGold': expected true or false"},
        {"record not an object", Encrypted(R"([{"Stage":3}])"), "save.json: expected an object, found array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the load, to show that recovery does not push the damaged text into the
        // backup that later rows need.
        const std::string backupBefore = Read(DataManager::BackupPath());
        WriteRaw(c.content);
        LogCapture log;
        const GameData data = DataManager::Load();
        EXPECT_EQ(data.Stage, 6);
        EXPECT_TRUE(log.Contains(c.reason)) << log.All();
        EXPECT_TRUE(log.Contains("restored from the backup")) << log.All();
        // The log has to name the damage without showing the key.
        EXPECT_FALSE(log.Contains(key));
        const auto damaged = DamagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(Read(damaged[0]), c.content);
        // Removed so that the next row again counts exactly one damaged file.
        fs::remove(damaged[0]);
        // The restored record is the save again; the backup is untouched.
        EXPECT_EQ(DataManager::Load().Stage, 6);
        EXPECT_EQ(Read(DataManager::BackupPath()), backupBefore);
    }
}

// Something that is no readable file where the save belongs: the player's record may be behind it.
TEST_F(DataManagerTest, AnUnreadableSaveIsKeptAsideNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // Remembered so the test can tell that the entry itself was moved aside, not replaced by a
        // regular file with copied content.
        fs::file_type type;
        bool needsNonRoot;
    };
    // Opening a named pipe for reading normally waits for a writer, so a load that opened it
    // without looking at its type first would hang. The folder has something inside, so it cannot
    // be dropped as an empty directory.
    const Case cases[] = {
        {"a folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }, fs::file_type::directory, false},
        {"a named pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, fs::file_type::fifo, false},
        {"no read permission",
         [this](const fs::path& at) {
             WriteRaw("kept", at);
             fs::permissions(at, fs::perms::none);
         },
         fs::file_type::regular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;  // root reads it anyway
        // A fresh folder per case makes the damaged files count from zero again.
        fs::remove_all(DataManager::SaveFolder());
        GameData good;
        good.Stage = 6;
        ASSERT_TRUE(DataManager::Save(good));
        good.Stage = 7;
        ASSERT_TRUE(DataManager::Save(good));  // the backup holds stage 6

        // At load: set aside, and the backup is played on.
        fs::remove(DataManager::SavePath());
        c.make(DataManager::SavePath());
        {
            LogCapture log;
            EXPECT_EQ(DataManager::Load().Stage, 6);
            EXPECT_TRUE(log.Contains("cannot be read; kept as")) << log.All();
        }
        ASSERT_EQ(DamagedFiles().size(), 1u);
        // symlink_status looks at the entry without opening it, so it works on the pipe and on the
        // file without read permission.
        EXPECT_EQ(fs::symlink_status(DamagedFiles()[0]).type(), c.type);
        // Now the save is read directly: the load before this one must have written the restored
        // record back in its place.
        EXPECT_EQ(DataManager::Load().Stage, 6);

        // At a save: set aside before the new record is written.
        fs::remove(DataManager::SavePath());
        c.make(DataManager::SavePath());
        EXPECT_TRUE(DataManager::Save(good));
        // A second damaged file beside the first shows that the new name does not overwrite the
        // one kept earlier.
        EXPECT_EQ(DamagedFiles().size(), 2u);
        // The record passed to Save holds stage 7, so this load must come from the new save and
        // not from the backup with stage 6.
        EXPECT_EQ(DataManager::Load().Stage, 7);
        // Gives the rights back, so that no locked entry is left for the clean-up that follows.
        for (const fs::path& damaged : DamagedFiles()) fs::permissions(damaged, fs::perms::owner_all);
    }
}

TEST_F(DataManagerTest, DamagedFileWithoutAGoodBackupStartsANewRecord) {
    for (const bool withBadBackup : {false, true}) {
        SCOPED_TRACE(withBadBackup ? "damaged backup" : "no backup");
        fs::remove_all(DataManager::SaveFolder());
        // Neither this text nor the one in the backup uses characters of the Base64 alphabet, so
        // both fail at the first stage of reading.
        WriteRaw("@@@@");
        if (withBadBackup) WriteRaw("####", DataManager::BackupPath());
        LogCapture log;
        const GameData data = DataManager::Load();
        EXPECT_EQ(DataManager::ToJson(data), DataManager::ToJson(GameData{}));
        EXPECT_TRUE(log.Contains("starting a new record")) << log.All();
        ASSERT_EQ(DamagedFiles().size(), 1u);
        EXPECT_EQ(Read(DamagedFiles()[0]), "@@@@");
        EXPECT_EQ(DataManager::Load().Stage, 1);  // the new record was written
    }
}

TEST_F(DataManagerTest, PassphraseComesFromTheEnvironmentAndIsNeverLogged) {
    // Sixteen characters, the length a key must have, so this value is accepted in place of the
    // usual one.
    setenv("BLOBTRAPS_SAVE_PASSPHRASE", "AnotherKey123456", 1);
    GameData data;
    data.Stage = 4;
    LogCapture log;
    ASSERT_TRUE(DataManager::Save(data));
    const auto plain = DecryptWithOpenSsl(DataManager::SavePath(), "AnotherKey123456");
    if (plain) {
        EXPECT_EQ(*plain, DataManager::ToJson(data));
    }

    // At nine characters this is no usable key. Save must report failure and leave the file as it
    // was, not fall back to another key, which would write a record that the chosen passphrase
    // cannot open.
    setenv("BLOBTRAPS_SAVE_PASSPHRASE", "too short", 1);
    const std::string before = Read(DataManager::SavePath());
    data.Stage = 5;
    EXPECT_FALSE(DataManager::Save(data));
    EXPECT_EQ(Read(DataManager::SavePath()), before);
    // The capture has covered both saves, so the accepted value and the refused one must both be
    // absent from the log.
    EXPECT_FALSE(log.Contains("AnotherKey123456"));
    EXPECT_FALSE(log.Contains("too short"));
    // TearDown does not touch the environment, so the variable is removed here.
    unsetenv("BLOBTRAPS_SAVE_PASSPHRASE");
}

TEST_F(DataManagerTest, GameManagerLoadsTheRecordAndADuplicateReloadsItInPlace) {
    GameData stored;
    stored.Stage = 12;
    ASSERT_TRUE(DataManager::Save(stored));
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    // Held as a reference across the reload below, so that the test can see whether the record
    // moves.
    GameData& current = GameManager::GameData();
    EXPECT_EQ(current.Stage, 12);

    current.Stage = 13;  // in memory only
    stored.Stage = 14;
    ASSERT_TRUE(DataManager::Save(stored));
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    // The same address means that a second GameManager reloads into the existing record, so
    // references taken earlier stay good. The stage then comes from the disk, 14, and the 13 that
    // was only in memory is lost.
    EXPECT_EQ(&GameManager::GameData(), &current);
    EXPECT_EQ(current.Stage, 14);
    // The count is taken after one step, by which time the duplicate object must be gone and a
    // single root remain.
    engine.Step(0.02f);
    EXPECT_EQ(engine.PersistentScene().RootCount(), 1u);
}

}  // namespace
