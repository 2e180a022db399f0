/*
 * Tests the command line from parsing to whole runs of the app. Parsing is checked flag by flag,
 * with values just outside and exactly at the limits. The later tests pass parsed options to
 * RunApp and judge it by its exit code, its terminal output and the files it leaves. Those runs
 * change process-wide state, the data folder override and log verbosity, which the tests put back
 * before they end. Tests that need broken content damage a temporary copy.
 */
#include "app/App.h"
#include "app/CommandLine.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/storage/DataFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// For arguments that are expected to parse. A parse error is recorded as a test failure and
// default options are returned, so the calling test carries on.
CommandLine Parse(std::vector<std::string> args) {
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<CommandLineError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<CommandLine>(parsed);
}

TEST(CommandLineTest, ReadsEveryFlag) {
    // Values are accepted both as a separate word and after an equals sign, as with the assets
    // flag here.
    const CommandLine c = Parse({"--headless", "--frames", "120", "--frame-time", "0.02", "--data-dir", "/tmp/d",
                                 "--assets=/tmp/a", "--seed", "7"});
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 120);
    EXPECT_FLOAT_EQ(c.frameTime, 0.02f);
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_EQ(c.assetsDir, "/tmp/a");
    EXPECT_EQ(c.seed, 7u);
    EXPECT_DOUBLE_EQ(Parse({"--seconds", "2.5"}).seconds.value_or(0), 2.5);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"--offline"}).offline);
    EXPECT_TRUE(Parse({"--verbose"}).verbose);
    // Naming a data folder does not by itself make it disposable; that takes the extra flag.
    EXPECT_FALSE(c.scratchData);
    EXPECT_TRUE(Parse({"--data-dir", "/tmp/d", "--scratch-data"}).scratchData);
    EXPECT_EQ(Parse({"--remote-config", "file:///tmp/r.json"}).remoteConfigUrl, "file:///tmp/r.json");
    const CommandLine report = Parse({"--balance-report", "/tmp/r", "--hours", "0.5"});
    EXPECT_EQ(report.balanceReport, "/tmp/r");
    EXPECT_DOUBLE_EQ(report.balanceHours.value_or(0), 0.5);
    EXPECT_TRUE(Parse({"--debug-panel"}).debugPanel);
    for (const char* window : {"settings", "rating", "upgrades"}) EXPECT_EQ(Parse({"--show-window", window}).showWindow, window);
}

TEST(CommandLineTest, BadInputGetsAOneLineError) {
    // Some cases are wrong only in combination. 86400 seconds is allowed, and so is a frame time
    // of 0.001, but together they make 86.4 million frames, above the limit of 10 million.
    // Likewise 20 hours at 0.001 is 72 million frames. 9223372036854775808 is one more than a
    // signed 64-bit integer can hold.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},         {"--frames"},           {"--frames", "-3"},     {"--frames", "12x"},
        {"--frame-time", "0"}, {"--frame-time", "nan"}, {"--seconds", "inf"}, {"--seed", "-1"},
        {"--headless=yes"},  {"--frames", "5", "--seconds", "5"}, {"extra"},
        // Values a run could never finish with, or that mean nothing to the frame loop.
        {"--frame-time", "1e-45"}, {"--frame-time", "0.0009"}, {"--frame-time", "0.5"}, {"--seconds", "1e308"},
        {"--seconds", "86401"}, {"--frames", "10000001"}, {"--frames", "9223372036854775808"},
        {"--screenshot", "a.png", "--at", "1e308"}, {"--seconds", "86400", "--frame-time", "0.001"},
        {"--remote-config", "http://example.test/r.json"}, {"--remote-config", "/tmp/r.json"},
        {"--hours", "2"},    {"--balance-report", "/tmp/r", "--hours", "0"}, {"--balance-report", "/tmp/r", "--hours", "25"},
        {"--balance-report", "/tmp/r", "--hours", "20", "--frame-time", "0.001"},
        {"--balance-report", "/tmp/r", "--seconds", "5"},
        {"--show-window", "shop"}, {"--show-window", ""}, {"--debug-panel=1"},
        // Only a folder named for the run can be declared disposable, never the player's own.
        {"--scratch-data"}, {"--headless", "--scratch-data"},
    };
    for (const auto& args : cases) {
        auto parsed = ParseCommandLine(args);
        const auto* error = std::get_if<CommandLineError>(&parsed);
        // Stops the test here, because the checks below dereference the error.
        ASSERT_NE(error, nullptr) << args[0];
        EXPECT_FALSE(error->message.empty());
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
}

TEST(CommandLineTest, AcceptsValuesAtTheirBounds) {
    // The accepted side of the limits above. 10000 seconds at 0.001 is exactly 10 million frames,
    // the largest run allowed.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "10000000"},   {"--seconds", "86400"},     {"--frame-time", "0.001"},
        {"--frame-time", "0.1"},    {"--seconds", "10000", "--frame-time", "0.001"},
        {"--screenshot", "a.png", "--at", "86400"}, {"--screenshot", "a.png", "--at", "0"},
        {"--balance-report", "/tmp/r", "--hours", "24"},
    };
    for (const auto& args : cases) {
        auto parsed = ParseCommandLine(args);
        const auto* error = std::get_if<CommandLineError>(&parsed);
        // The failure message reads the second word, so each case in this list needs at least two.
        EXPECT_EQ(error, nullptr) << args[0] << " " << args[1] << ": " << (error ? error->message : "");
    }
}

TEST(CommandLineTest, HelpListsEveryFlag) {
    const std::string help = CommandLineHelp();
    // This list is kept by hand; a flag is checked only once it has been added here.
    for (const char* flag : {"--headless", "--frames", "--seconds", "--frame-time", "--data-dir", "--assets", "--seed", "--offline",
                             "--verbose", "--remote-config", "--balance-report", "--hours", "--scratch-data", "--help"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

TEST(ContentCheckTest, PassesTheGameContentAndFailsADamagedPresetCopy) {
    EXPECT_EQ(RunApp(Parse({"--check-content"})), 0);
    TempFolder content;
    // The damage is done to a copy, so the content other tests load stays whole.
    std::filesystem::copy(ResolveContentFolder(), content.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(content.Path() / "Enemies" / "Enemy_2.json");
    EXPECT_EQ(RunApp(Parse({"--check-content", "--assets", content.Path().string()})), 1);
}

TEST(HeadlessRunTest, RunsTheFramesAndSavesTheRecord) {
    TempFolder folder;
    CommandLine c = Parse({"--headless", "--frames", "30", "--data-dir", folder.Path().string()});
    EXPECT_EQ(RunApp(c), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "save.json"));
    // The run leaves the data folder pointing at the temporary one, so this load reads what the
    // run saved. The override may be cleared only afterwards.
    EXPECT_EQ(DataManager::Load().Stage, 1);
    DataFolder::ClearOverride();
}

TEST(HeadlessRunTest, KeepsTheRecordOffTheTerminalAndTheDataFolderPrivate) {
    // With an empty umask new files get exactly the mode their creator asks for, so the private
    // modes checked below must come from the app itself.
    const UmaskScope openMask(0);
    TempFolder parent;
    const auto folder = parent.Path() / "player";  // made by the run
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        std::vector<std::string> args{"--headless", "--frames", "30", "--data-dir", folder.string()};
        if (verbose) args.push_back("--verbose");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunApp(Parse(args)), 0);
        // Both streams are joined, since the test cares whether text reaches the terminal and not
        // by which stream.
        const std::string terminal = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

        // A fragment of the saved JSON, used as the sign that the record itself was printed and
        // not just the summary line.
        const std::string record = "\"Stage\":1,";
        EXPECT_NE(terminal.find("saved: stage 1"), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("headless run: 30 frames"), std::string::npos) << terminal;
        // The record must be in the terminal output in the verbose pass and absent in the quiet
        // one. The log file has to hold it in both.
        EXPECT_EQ(terminal.find(record) != std::string::npos, verbose) << terminal;
        std::ifstream logFile(folder / "blobtraps.log");
        const std::string log{std::istreambuf_iterator<char>(logFile), {}};
        EXPECT_NE(log.find(record), std::string::npos);
        EXPECT_NE(log.find("saved: stage 1"), std::string::npos);
    }
    // The last pass turned verbose logging on, so it is turned off for the tests that follow.
    Log::SetVerbose(false);
    for (const auto& [path, mode] : std::vector<std::pair<std::filesystem::path, unsigned>>{
             {folder, 0700}, {folder / "data", 0700}, {folder / "data" / "save.json", 0600}, {folder / "blobtraps.log", 0600}}) {
        // Folders are open to their owner only (0700), and files are readable and writable by the
        // owner only (0600).
        EXPECT_EQ(ModeOf(path), mode) << path;
    }
    DataFolder::ClearOverride();
}

// The shipped content with one file replaced by a hostile one.
class HostileContentRunTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    TempFolder content;
    TempFolder data;

    void SetUp() override {
        std::filesystem::copy(ResolveContentFolder(), content.Path(), std::filesystem::copy_options::recursive);
        const auto& [file, text] = GetParam();
        // Truncating leaves nothing but the hostile text in the file. The temporary stream closes
        // at the end of the statement, so the text is written out before a test body runs.
        std::ofstream(content.Path() / file, std::ios::trunc) << text;
    }
    // Runs even when an assertion ends the test early, and before the temporary folders are
    // destroyed.
    void TearDown() override { DataFolder::ClearOverride(); }
};

TEST_P(HostileContentRunTest, ContentCheckNamesTheFileAndExitsOneAndTheGameRunsOn) {
    const std::string file = (content.Path() / GetParam().first).string();
    {
        CommandLine check = Parse({"--check-content", "--assets", content.Path().string(), "--data-dir", data.Path().string()});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunApp(check), 1);
        const std::string errors = testing::internal::GetCapturedStderr();
        // The text is not needed, but the capture has to be ended or standard output would stay
        // redirected.
        testing::internal::GetCapturedStdout();
        EXPECT_NE(errors.find(file + ": "), std::string::npos) << errors;
    }
    // The game refuses the level and plays on without it.
    LogCapture log;
    // Past the loading screen, into the game scene.
    CommandLine run = Parse({"--headless", "--frames", "120", "--assets", content.Path().string(), "--data-dir",
                             data.Path().string()});
    // The exit code is not checked. What counts is that the run returns and that the log names the
    // damaged file.
    RunApp(run);
    EXPECT_TRUE(log.Contains(file + ": ")) << log.All();
}

// Each pair is a file within the content folder and the text that replaces it. 1e999 is valid JSON
// grammar but beyond the largest double, about 1.8e308. The second case has only ordinary numbers,
// with a layout that holds nothing but a lane width.
INSTANTIATE_TEST_SUITE_P(
    App, HostileContentRunTest,
    ::testing::Values(std::pair{"Levels/Level_1.json", R"({"levelTemplate": "LevelTemplates/Level_1", "targetMoney": 1e999})"},
                      std::pair{"Levels/Level_1.json", R"({"levelTemplate": "LevelTemplates/Level_1", "targetMoney": 500,)"
                                                       R"( "goldReward": 10, "TrapOffset": 0, "SpeedOffset": 0, "MaxTrapRV": 1,)"
                                                       R"( "layout": {"lane": {"width": 4}}})"},
                      std::pair{"config/game.json", R"({"savePassphrase": 1e999})"}));

}  // namespace
