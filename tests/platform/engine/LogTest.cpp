/*
 * Tests the log at two levels: LogFile, which writes a size-bounded file readable by its owner
 * alone, and Log, which spreads each line over file, terminal and sink. The file tests read back
 * sizes, modes and lines from a temporary folder. The output tests capture stdout and stderr
 * around each write. Since Log keeps its state globally, their fixture takes the sink out before a
 * test and puts it back afterwards, with the file closed and verbose off.
 */
#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Line ends are stripped, and a file that cannot be opened gives an empty list.
std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogFileTest : public ::testing::Test {
protected:
    // Declared before file, whose initializer reads the folder's path.
    TempFolder folder;
    std::filesystem::path file = folder.Path() / "game.log";
};

TEST_F(LogFileTest, StaysWithinItsBoundAndKeepsTheNewestLinesInTwoFiles) {
    constexpr std::uintmax_t kBound = 200;
    {
        LogFile log(file, kBound);
        ASSERT_TRUE(log.IsOpen()) << log.Error();
        // Ten lines of 7 bytes and ninety of 8, line ends included, come to 790 bytes, far more
        // than two files of 200 can hold, so the oldest lines have to go.
        for (int i = 0; i < 100; ++i) log.Append("line " + std::to_string(i));
    }
    EXPECT_LE(std::filesystem::file_size(file), kBound);
    EXPECT_LE(std::filesystem::file_size(file.string() + ".1"), kBound);
    const std::vector<std::string> current = LinesOf(file), older = LinesOf(file.string() + ".1");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_EQ(current.back(), "line 99");
    // Nothing lost at the seam between the two files.
    EXPECT_EQ(older.back(), "line " + std::to_string(99 - static_cast<int>(current.size())));

    // A later run appends and counts what is already there against the bound.
    LogFile reopened(file, kBound);
    // These lines add 260 bytes, which forces another changeover whatever the file held before.
    // The log stays open during the checks below, so the lines must have reached the file already.
    for (int i = 0; i < 30; ++i) reopened.Append("again " + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(file), kBound);
    EXPECT_EQ(LinesOf(file).back(), "again 29");
}

TEST_F(LogFileTest, IsTheOwnersOnlyAndNeverFollowsALink) {
    // With an empty umask nothing is masked out, so the mode 0600 must come from LogFile itself.
    const UmaskScope openMask(0);
    {
        LogFile log(file, 1000);
        log.Append("private");
    }
    EXPECT_EQ(ModeOf(file), 0600u);

    // A log left readable by an older build is narrowed.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    // The temporary closes the file at the end of the statement, before the mode is read.
    LogFile{file, 1000}.Append("again");
    EXPECT_EQ(ModeOf(file), 0600u);

    const auto elsewhere = folder.Path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "untouched\n";
    const auto link = folder.Path() / "linked.log";
    std::filesystem::create_symlink(elsewhere, link);
    // Opening must fail rather than go through the link, and a later Append must then do nothing,
    // which the unchanged target file proves.
    LogFile linked(link, 1000);
    EXPECT_FALSE(linked.IsOpen());
    EXPECT_FALSE(linked.Error().empty());
    linked.Append("must not arrive");
    EXPECT_EQ(LinesOf(elsewhere), std::vector<std::string>{"untouched"});
}

// The log's outputs: the file takes every line, the terminal what the player needs, a sink everything.
class LogOutputTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder.Path() / "game.log";

    // SetSink returns the sink it replaces, which is kept for TearDown.
    void SetUp() override { previous = Log::SetSink({}); }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the file is closed while its folder
        // still exists.
        Log::CloseFile();
        Log::SetVerbose(false);
        Log::SetSink(std::move(previous));
    }

    Log::Sink previous;
};

TEST_F(LogOutputTest, TerminalShowsNotableLinesAndVerboseShowsAll) {
    const struct {
        LogLevel level;
        bool verbose;
        const char* stdoutText;
        const char* stderrText;
    } cases[] = {
        {LogLevel::Info, false, "", ""},
        {LogLevel::Info, true, "the line\n", ""},
        {LogLevel::Notice, false, "the line\n", ""},
        {LogLevel::Warning, false, "", "warning: the line\n"},
        {LogLevel::Error, false, "", "error: the line\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.level) << (c.verbose ? " verbose" : ""));
        Log::SetVerbose(c.verbose);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Log::Write(c.level, "the line");
        // Both captures end before the checks, so that a failure message is not swallowed by a
        // capture still running.
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.stdoutText);
        EXPECT_EQ(err, c.stderrText);
    }
}

TEST_F(LogOutputTest, FileGetsEveryLineWithItsLevelWhileASinkStillHearsThem) {
    ASSERT_TRUE(Log::OpenFile(file));
    testing::internal::CaptureStdout();
    // Doubled braces are the format's escape for single ones, so the line reads {"Stage":3}. It
    // goes to the file but not to the terminal, as verbose is off.
    Log::Info("{{\"Stage\":{}}}", 3);
    Log::Notice("saved: stage {}", 3);
    const std::string terminal = testing::internal::GetCapturedStdout();
    EXPECT_EQ(terminal, "saved: stage 3\n");
    {
        LogCapture capture;
        Log::Warning("disk is full");
        EXPECT_EQ(capture.lines, std::vector<std::string>{"disk is full"});
    }
    Log::CloseFile();
    Log::Info("after closing");

    const std::vector<std::string> lines = LinesOf(file);
    // The line written after closing must be missing. The count is asserted because the loop below
    // uses it to index the three expected rows.
    ASSERT_EQ(lines.size(), 3u);
    const char* expected[][2] = {{"info", "{\"Stage\":3}"}, {"notice", "saved: stage 3"}, {"warning", "disk is full"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // "2026-12-24 13:40:01.234 info    text": a time stamp, the level, the line as written.
        std::istringstream fields(lines[i]);
        std::string date, time, level;
        // Extraction skips any run of spaces, so the padding after the level does not matter.
        fields >> date >> time >> level;
        EXPECT_EQ(date.size(), 10u) << lines[i];
        EXPECT_EQ(time.size(), 12u) << lines[i];
        EXPECT_EQ(level, expected[i][0]);
        EXPECT_TRUE(lines[i].ends_with(std::string(" ") + expected[i][1])) << lines[i];
    }
}

TEST_F(LogOutputTest, AFileThatCannotBeOpenedIsAWarningAndTheLogGoesOn) {
    LogCapture capture;
    // The parent folder does not exist, and opening the log must not create it.
    EXPECT_FALSE(Log::OpenFile(folder.Path() / "missing" / "game.log"));
    ASSERT_EQ(capture.levels, std::vector<LogLevel>{LogLevel::Warning});
    EXPECT_TRUE(capture.Contains("missing/game.log")) << capture.All();
    Log::Info("still here");
    EXPECT_TRUE(capture.Contains("still here"));
}

}  // namespace
