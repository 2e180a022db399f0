/*
 * Tests a store of named 32-bit integers kept as a JSON object in a file, and the PlayerSettings
 * store that follows the data folder. The usual path is to set values through one store, then open
 * a second on the same file, so the checks see what reached the disk and not what the first still
 * holds in memory. Other tests plant raw content before a store is constructed, then check what is
 * kept, dropped and logged. The captured log is shared within a test, so it is cleared where lines
 * are counted more than once.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Replaces the whole file. The string's own length decides how much is written, so content
    // with zero bytes arrives complete.
    void WriteRaw(const std::string& content) const { std::ofstream(file, std::ios::binary) << content; }

    TempFolder folder;
    std::filesystem::path file = folder.Path() / "settings.json";
    LogCapture log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveAReload) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    {
        // The inner scope ends this store before the next one opens the file, so the two never
        // hold it at the same time.
        KeyValueStore store(file);
        store.SetInt("sound", 1);
        store.SetInt("sound", 0);  // overwritten, not duplicated
        store.SetInt("lowest", lowest);
        store.SetInt("highest", highest);
        // The quotes have to be escaped in the JSON and the two high bytes are one UTF-8
        // character; both must come back as the same key.
        store.SetInt("with \"quotes\" and \xc3\xa9", 7);
    }
    const KeyValueStore reloaded(file);
    EXPECT_TRUE(reloaded.HasKey("sound"));
    // The default of 5 differs from the stored 0, so a lost entry cannot pass for a stored zero.
    EXPECT_EQ(reloaded.GetInt("sound", 5), 0);
    EXPECT_EQ(reloaded.GetInt("lowest"), lowest);
    EXPECT_EQ(reloaded.GetInt("highest"), highest);
    EXPECT_EQ(reloaded.GetInt("with \"quotes\" and \xc3\xa9"), 7);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefaultAndAMissingFileIsNotAnError) {
    const KeyValueStore store(file);
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(store.GetInt("sound"), 0);
    EXPECT_EQ(store.GetInt("sound", -3), -3);
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing is written until something is set
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(KeyValueStoreTest, DeletedKeyStaysDeletedAfterAReload) {
    {
        KeyValueStore store(file);
        store.SetInt("kept", 1);
        store.SetInt("gone", 2);
        // The deletion has to reach the disk as well; if it changed only the memory, the reload
        // below would find the key again.
        store.DeleteKey("gone");
        EXPECT_FALSE(store.HasKey("gone"));
    }
    const KeyValueStore reloaded(file);
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_EQ(reloaded.GetInt("kept"), 1);
}

TEST_F(KeyValueStoreTest, DamagedFileGivesDefaultsAndOneLogLineWithoutItsContent) {
    // Several of these hold a valid "sound" entry, yet HasKey must be false: a cut-off object,
    // text after the object or a number beyond a double's range (1e999) rejects the whole file. A
    // top-level array or string is valid JSON but not the object the store needs.
    const std::string cases[] = {
        "",
        "{\"sound\": 1, \"SECRET\"",
        "[\"SECRET\", 1]",
        "\"SECRET\"",
        std::string("\xff\xfe\0SECRET", 9),
        "{\"sound\": 1} {\"SECRET\": 2}",
        "{\"sound\": 1, \"SECRET\": 1e999}",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(testing::PrintToString(content));
        WriteRaw(content);
        // Without this the line from the previous case would still be there and the count of one
        // would fail from the second case on.
        log.lines.clear();

        const KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("sound"));
        EXPECT_EQ(store.GetInt("sound", 9), 9);
        ASSERT_EQ(log.lines.size(), 1u) << log.All();
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_FALSE(log.Contains("SECRET"));
        // Loading alone never rewrites the damaged file.
        EXPECT_EQ(FileStore::ReadWholeFile(file), content);
    }
}

TEST_F(KeyValueStoreTest, NextChangeReplacesADamagedFile) {
    WriteRaw("{not json");
    {
        KeyValueStore store(file);
        store.SetInt("sound", 1);
    }
    // Drops the line logged for the damaged content, so the final check covers only the reload.
    log.lines.clear();
    const KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("sound"), 1);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(KeyValueStoreTest, EntriesThatAreNotInt32AreDroppedAndTheRestKept) {
    // 2147483648 and -2147483649 lie one step outside the int32 range. 18446744073709551615 is
    // 2^64 - 1, which would become -1 if it were merely cut to 32 bits. Text, fractions, booleans
    // and null are not converted either.
    WriteRaw(R"({"good": 3, "lowest": -2147483648, "text": "4", "tooBig": 2147483648, "tooSmall": -2147483649,
                 "fraction": 1.5, "flag": true, "nothing": null, "list": [1], "wraps": 18446744073709551615})");
    const KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("good"), 3);
    EXPECT_EQ(store.GetInt("lowest"), std::numeric_limits<std::int32_t>::min());
    for (const char* dropped : {"text", "tooBig", "tooSmall", "fraction", "flag", "nothing", "list", "wraps"}) {
        EXPECT_FALSE(store.HasKey(dropped)) << dropped;
    }
    // Eight entries are dropped but they share a single log line.
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
}

TEST_F(KeyValueStoreTest, TemporaryFilesOfAnInterruptedWriteAreRemovedOnLoad) {
    WriteRaw(R"({"sound": 1})");
    // Has the form FileStore clean-up looks for: a dot, the settings file's name, ".tmp-" and six
    // characters.
    const auto leftover = folder.Path() / ".settings.json.tmp-Ab12Cd";
    std::ofstream(leftover) << "{\"sou";
    const KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("sound"), 1);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(log.Contains("removed 1 temporary settings file(s)")) << log.All();
}

TEST_F(KeyValueStoreTest, SettingCreatesTheMissingFolder) {
    const auto nested = folder.Path() / "a" / "b" / "settings.json";
    // The unnamed store is gone at the end of the statement, so the next line reads the value back
    // from the file.
    KeyValueStore(nested).SetInt("sound", 1);
    EXPECT_EQ(KeyValueStore(nested).GetInt("sound"), 1);
}

TEST_F(KeyValueStoreTest, UnwritableFileKeepsTheValueForTheSessionAndLogs) {
    std::filesystem::create_directory(file);  // neither readable nor replaceable as a file
    KeyValueStore store(file);
    store.SetInt("sound", 4);
    // The failed save must not undo the change in memory. The log is searched and not counted, as
    // failing to load the folder may add a line of its own.
    EXPECT_EQ(store.GetInt("sound"), 4);
    EXPECT_TRUE(log.Contains("cannot write " + file.string())) << log.All();
}

class PlayerSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { DataFolder::ClearOverride(); }
    TempFolder folder;
};

TEST_F(PlayerSettingsTest, FollowsTheDataFolderAndReloadsWhenItChanges) {
    const auto first = folder.Path() / "first";
    const auto second = folder.Path() / "second";

    DataFolder::SetOverride(first);
    PlayerSettings::Store().SetInt("sound", 1);
    EXPECT_TRUE(std::filesystem::exists(first / "settings.json"));

    DataFolder::SetOverride(second);
    // Store() is called again after each change of folder instead of keeping the earlier result,
    // as the call has to answer for the current data folder.
    EXPECT_FALSE(PlayerSettings::Store().HasKey("sound"));
    PlayerSettings::Store().SetInt("sound", 2);

    DataFolder::SetOverride(first);
    // The last value set was 2, in the other folder, so reading 1 here shows that first's own file
    // was loaded again.
    EXPECT_EQ(PlayerSettings::Store().GetInt("sound"), 1);
    DataFolder::SetOverride(second);
    EXPECT_EQ(PlayerSettings::Store().GetInt("sound"), 2);
}

}  // namespace
