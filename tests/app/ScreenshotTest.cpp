/*
 * Checks picture taking from the command line to the finished file. Argument lists go through
 * Parse, and the tests look at which side of the returned variant is held; the run tests hand a
 * parsed command line to RunApp and judge its exit code, its stderr text or the PNG it writes.
 * DataFolder's override is static state shared by the whole process, so these run tests clear it
 * when they are done.
 */
#include "app/App.h"
#include "app/CommandLine.h"
#include "core/DataManager.h"
#include "platform/Window.h"
#include "platform/render/ImageFile.h"
#include "platform/storage/DataFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace {

std::variant<CommandLine, CommandLineError> Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(ScreenshotFlagsTest, ScreenshotAndItsTimeGoTogetherAndNeverHeadless) {
    const auto good = Parse({"--screenshot", "/tmp/a.png", "--at", "20", "--autoplay", "--seed", "4"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(good));
    const CommandLine& c = std::get<CommandLine>(good);
    EXPECT_EQ(c.screenshot, "/tmp/a.png");
    EXPECT_DOUBLE_EQ(c.screenshotAt.value_or(-1), 20);
    EXPECT_TRUE(c.autoplay);
    EXPECT_DOUBLE_EQ(std::get<CommandLine>(Parse({"--screenshot=x.png", "--at=0"})).screenshotAt.value_or(-1), 0);

    // Each row breaks one rule, so a row that parses points straight at the check that let it
    // through. A time of -1 fails here while 0 is accepted above, which puts the lower bound at
    // zero, inclusive.
    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot", "a.png"},
        {"--at", "3"},
        {"--screenshot", "a.png", "--at", "-1"},
        {"--screenshot", "a.png", "--at", "soon"},
        {"--screenshot", "", "--at", "3"},
        {"--screenshot", "a.png", "--at", "3", "--headless"},
        {"--screenshot", "a.png", "--at", "3", "--frames", "10"},
        {"--screenshot", "a.png", "--at", "3", "--seconds", "10"},
    };
    for (const auto& args : bad) {
        const auto parsed = Parse(args);
        // get_if gives null when a CommandLine is held, and the ASSERT then stops the test before
        // error is dereferenced.
        const auto* error = std::get_if<CommandLineError>(&parsed);
        ASSERT_NE(error, nullptr) << args.size();
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
    for (const char* flag : {"--screenshot", "--at"}) EXPECT_NE(CommandLineHelp().find(flag), std::string::npos) << flag;
}

// Unsets an environment variable for the life of the object.
class Unset {
public:
    explicit Unset(const char* name) : name(name) {
        // The text is copied because the pointer from getenv need not stay valid once the variable
        // is changed.
        if (const char* value = std::getenv(name)) saved = value;
        unsetenv(name);
    }
    // A variable that was not set at the start has nothing saved and stays unset.
    ~Unset() {
        if (saved) setenv(name, saved->c_str(), 1);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(WindowedRunTest, WithoutADisplayItSaysSoInOneLineAndFails) {
    // Both must be gone: on a desktop machine either one alone could still lead to a display.
    Unset display("DISPLAY");
    Unset wayland("WAYLAND_DISPLAY");
    TempFolder folder;
    CommandLine c = std::get<CommandLine>(Parse({"--data-dir", folder.Path().string()}));
    testing::internal::CaptureStderr();
    const int code = RunApp(c);
    const std::string said = testing::internal::GetCapturedStderr();
    // This test has no fixture to clear the override, so it does so itself while folder still
    // exists.
    DataFolder::ClearOverride();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

class ScreenshotRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A skip in SetUp keeps the test body from running, so a machine without such a context
        // reports a skip, not a failure.
        if (!Window::OpenOffscreen(16, 16, error)) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << error;
    }
    void TearDown() override { DataFolder::ClearOverride(); }

    // Calls differ in the output path alone, which is what makes two pictures comparable.
    int Shoot(const std::filesystem::path& file) {
        CommandLine c = std::get<CommandLine>(Parse({"--screenshot", file.string(), "--at", "4", "--autoplay", "--data-dir",
                                                     data.Path().string()}));
        return RunApp(c);
    }

    static std::string Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder data;
    TempFolder pictures;
};

TEST_F(ScreenshotRunTest, WritesTheGameAsAPortraitPictureAndLeavesTheSaveAlone) {
    // Makes Save write into the same folder that Shoot later passes as --data-dir.
    DataFolder::SetOverride(data.Path());
    GameData record;
    record.Stage = 3;
    ASSERT_TRUE(DataManager::Save(record));
    const std::string saved = Bytes(data.Path() / "data" / "save.json");

    const std::filesystem::path first = pictures.Path() / "first.png";
    ASSERT_EQ(Shoot(first), 0);
    std::string error;
    const std::optional<Image> image = ReadPngFile(first, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1080);
    EXPECT_EQ(image->height, 1920);
    std::set<int> colours;
    // Steps of 4 * 97 = 388 bytes look at every 97th pixel, about 21,400 of the 2,073,600. The
    // step must stay a multiple of four so that i always lands on a red byte.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4 * 97) {
        colours.insert(image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << "a lit scene, not a cleared screen";

    EXPECT_EQ(Bytes(data.Path() / "data" / "save.json"), saved) << "the run plays on a copy of the data folder";
    const std::filesystem::path second = pictures.Path() / "second.png";
    ASSERT_EQ(Shoot(second), 0);
    EXPECT_EQ(Bytes(second), Bytes(first)) << "the same flags give the same picture";
}

}  // namespace
