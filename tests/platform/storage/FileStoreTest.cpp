/*
 * Exercises reading, atomic writing, temporary file clean-up and folder creation on real files in
 * a temporary folder. The tests compare up to three things: the file's content, the folder's
 * entries, where a leftover temporary file would show, and the captured log, which stays empty on
 * success and gets a line on failure. Most failures come from plain file system states, such as a
 * folder where the file should be. The mid-write failure instead changes a process-wide limit and
 * a signal handler, and has to put both back.
 */
#include "platform/storage/FileStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    // Collects bare names, including folders and dot files but not what lies inside subfolders. A
    // set makes the comparison independent of directory_iterator's order, which is unspecified.
    std::set<std::string> Entries(const std::filesystem::path& in) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(in)) names.insert(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    std::filesystem::path file = folder.Path() / "save.json";
    LogCapture log;
};

TEST_F(FileStoreTest, ReadsBackExactlyTheBytesWritten) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The byte case passes its length, 7, because a plain literal would end at the zero after "a".
    // The large case ends in a different text, so losing the last partial read would show up in
    // the comparison.
    const Case cases[] = {
        {"empty", ""},
        {"text", "one line of text"},
        {"zero and high bytes", std::string("a\0b\xff\xfe\n\r", 7)},
        {"larger than one read", std::string(200'000, 'x') + "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileStore::WriteFileAtomically(file, c.content));
        EXPECT_EQ(FileStore::ReadWholeFile(file), c.content);
    }
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(FileStoreTest, ReplacingAFileLeavesOnlyTheNewContentAndNoTemporaryFile) {
    for (const FileStore::Durability durability : {FileStore::Durability::PowerLoss, FileStore::Durability::ProcessKill}) {
        SCOPED_TRACE(durability == FileStore::Durability::PowerLoss ? "synced" : "not synced");
        // The first version is longer than the second on purpose: writing over it in place without
        // truncating would leave its tail behind "short".
        ASSERT_TRUE(FileStore::WriteFileAtomically(file, "a much longer first version of the file", durability));
        ASSERT_TRUE(FileStore::WriteFileAtomically(file, "short", durability));

        EXPECT_EQ(FileStore::ReadWholeFile(file), "short");
        EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"save.json"});
    }
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(FileStoreTest, MissingFileReadsAsNulloptWithoutComplaint) {
    EXPECT_EQ(FileStore::ReadWholeFile(folder.Path() / "absent.json"), std::nullopt);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(FileStoreTest, UnreadablePathReadsAsNulloptWithALogLine) {
    // A folder stands at the path, so it exists but has no bytes to give. Unlike the missing file
    // above, this has to leave a log line.
    std::filesystem::create_directory(file);
    EXPECT_EQ(FileStore::ReadWholeFile(file), std::nullopt);
    EXPECT_TRUE(log.Contains(file.string())) << log.All();
}

// A write that dies half-way (here: the file size limit) must not touch the old file.
TEST_F(FileStoreTest, WriteFailingMidwayKeepsTheOldFileAndRemovesTheTemporary) {
    ASSERT_TRUE(FileStore::WriteFileAtomically(file, "old"));

    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // Copies the hard limit and lowers only the soft one, which an unprivileged process may raise
    // again afterwards.
    rlimit small = original;
    small.rlim_cur = 4096;
    // The default action of SIGXFSZ ends the process. Ignoring it makes the write beyond the limit
    // fail with an error, which is the path under test.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 6 + 65536 bytes against a limit of 4096: the start of the content still fits, so the failure
    // comes with the temporary file partly written.
    const bool written = FileStore::WriteFileAtomically(file, "SECRET" + std::string(64 * 1024, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &original);
    // Limit and handler are back before the results are checked, because both apply to the whole
    // process and would affect later writes too.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(FileStore::ReadWholeFile(file), "old");
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"save.json"});
    EXPECT_TRUE(log.Contains("cannot write " + file.string())) << log.All();
    // The marker is the first thing in the content, so a log line quoting even the start of the
    // data would be caught.
    EXPECT_FALSE(log.Contains("SECRET"));
}

TEST_F(FileStoreTest, FailedRenameLeavesTheTargetAndNoTemporary) {
    // A folder where the file should go: everything up to the rename succeeds.
    std::filesystem::create_directory(file);
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // call under test. The file also shows that the folder was not emptied or replaced.
    std::ofstream(file / "inside") << "kept";

    EXPECT_FALSE(FileStore::WriteFileAtomically(file, "new"));
    EXPECT_EQ(FileStore::ReadWholeFile(file / "inside"), "kept");
    EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"save.json"});
    EXPECT_TRUE(log.Contains("renaming")) << log.All();
}

TEST_F(FileStoreTest, RemovesOnlyTheTemporaryFilesOfItsOwnTarget) {
    // Only the first two names fit the pattern for save.json: a dot, the file name, ".tmp-" and
    // six characters. The third belongs to save.json.bak, "short" has five characters, "toolong"
    // has seven, and the sixth name lacks the leading dot.
    for (const char* name : {".save.json.tmp-a1B2c3", ".save.json.tmp-zzzzzz", ".save.json.bak.tmp-a1B2c3",
                             ".save.json.tmp-short", ".save.json.tmp-toolong", "save.json.tmp-a1B2c3", "save.json"}) {
        std::ofstream(folder.Path() / name) << "x";
    }
    // "folder" has six characters, so this name fits the pattern and is spared only because it is
    // a directory.
    std::filesystem::create_directory(folder.Path() / ".save.json.tmp-folder");

    EXPECT_EQ(FileStore::RemoveTemporaryFiles(file), 2);
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{".save.json.bak.tmp-a1B2c3", ".save.json.tmp-short",
                                                              ".save.json.tmp-toolong", "save.json.tmp-a1B2c3", "save.json",
                                                              ".save.json.tmp-folder"}));
    EXPECT_EQ(FileStore::RemoveTemporaryFiles(folder.Path() / "missing" / "save.json"), 0);
}

TEST_F(FileStoreTest, WriteIntoMissingFolderFailsWithALogLine) {
    const auto nowhere = folder.Path() / "missing" / "save.json";
    EXPECT_FALSE(FileStore::WriteFileAtomically(nowhere, "x"));
    // Writing does not create the parent folder; callers that need it use CreateFolders first.
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
    EXPECT_TRUE(log.Contains(nowhere.string())) << log.All();
}

TEST_F(FileStoreTest, FoldersAndFilesItCreatesAreTheOwnersOnly) {
    // With an umask of 0 the process takes no permission bits away, so the modes below come from
    // what FileStore asks for and not from the tester's shell settings.
    const UmaskScope openMask(0);
    const auto nested = folder.Path() / "a" / "b" / "c";
    // The trailing slash gives the path an empty last element, which must not count as a folder to
    // make or as a failure.
    ASSERT_TRUE(FileStore::CreateFolders(nested.string() + "/"));
    for (const auto& made : {folder.Path() / "a", folder.Path() / "a" / "b", nested}) {
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    }
    // A folder that was there before is the player's business.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
    EXPECT_TRUE(FileStore::CreateFolders(folder.Path()));
    EXPECT_EQ(ModeOf(folder.Path()), 0755u);

    ASSERT_TRUE(FileStore::WriteFileAtomically(nested / "save.json", "new"));
    EXPECT_EQ(ModeOf(nested / "save.json"), 0600u);
    // The old file is readable by others (0644). Its replacement must end up as 0600, so the old
    // mode is not carried over.
    std::ofstream(nested / "old.json") << "old";
    std::filesystem::permissions(nested / "old.json", std::filesystem::perms(0644));
    ASSERT_TRUE(FileStore::WriteFileAtomically(nested / "old.json", "replaced"));
    EXPECT_EQ(ModeOf(nested / "old.json"), 0600u);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(FileStoreTest, CreateFoldersMakesNestedFoldersAndReportsAFileInTheWay) {
    const auto nested = folder.Path() / "a" / "b" / "c";
    EXPECT_TRUE(FileStore::CreateFolders(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(FileStore::CreateFolders(nested));  // already there
    EXPECT_TRUE(log.lines.empty()) << log.All();

    std::ofstream(folder.Path() / "plain") << "file";
    EXPECT_FALSE(FileStore::CreateFolders(folder.Path() / "plain"));
    // Here the file blocks a parent rather than the last element. Together the two failing calls
    // leave two log lines, one for each.
    EXPECT_FALSE(FileStore::CreateFolders(folder.Path() / "plain" / "below"));
    EXPECT_EQ(log.lines.size(), 2u) << log.All();
}

}  // namespace
