/*
 * Tests loading JSON assets through Resources and reading them field by field through DataReader.
 * The fixture writes small files into a temporary folder that serves as the resource root, and a
 * typed load hands the parsed data to the type's FromData. Most cases are bad input: the error
 * must name the file and the exact field, down to an index inside a list. LoadOrThrow passes such
 * an error on as a DataError, while Load logs a missing asset and returns null.
 */
#include "platform/engine/Resources.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Preset {
    int health = 0;
    float size = 0;
    Color tint;
    // Health has no default, so leaving it out is an error; size and tint fall back to the values
    // given here.
    static Preset FromData(const DataReader& data) {
        return {data.Int("health"), data.Float("size", 1.0f), data.Colour("tint", Color::White())};
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    // Declared before resources, which is built from the folder's path.
    TempFolder folder;
    Resources resources{folder.Path()};

    void Write(const std::string& resourcePath, const std::string& text) {
        const auto file = folder.Path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the text is
        // on disk before a test loads it.
        std::ofstream(file) << text;
    }
};

TEST_F(ResourcesTest, LoadsTypedAssetsByResourcePathAndCachesThem) {
    Write("Enemies/Enemy_1", R"({"health": 3, "tint": [1, 0.5, 0]})");
    auto preset = resources.Load<Preset>("Enemies/Enemy_1");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->health, 3);
    // The file leaves size out, so the default applies; the three-channel tint below gets an alpha
    // of 1.
    EXPECT_FLOAT_EQ(preset->size, 1.0f);
    EXPECT_EQ(preset->tint, (Color{1, 0.5f, 0, 1}));
    // Pointers are compared, so a second parse with equal values would fail.
    EXPECT_EQ(resources.Load<Preset>("Enemies/Enemy_1"), preset);
}

TEST_F(ResourcesTest, MalformedAssetsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The numbers sit just past a limit. 1e999 is too big even for a double, so parsing itself
    // fails, while 1e39 parses but exceeds a float's maximum of about 3.4e38. 18446744073709551615
    // is 2^64 - 1 and would wrap to -1 in an int, and -2147483649 is one below the smallest int.
    const Case cases[] = {
        {R"({"size": 2})", "field 'health': missing"},
        {R"({"health": "three"})", "field 'health': expected an integer, found string"},
        {R"({"health": 1, "tint": [2, 0, 0]})", "field 'tint': colour channels"},
        {R"({"health": 1, "tint": [1, 0]})", "field 'tint': expected [r, g, b]"},
        {R"({"health": )", "not valid JSON"},
        {R"([1, 2])", "expected an object"},
        // Hostile numbers and types: each is a data error, never an abort or a wrapped value.
        {R"({"health": 1e999})", "number overflow"},
        {R"({"health": 18446744073709551615})", "field 'health': integer out of range"},
        {R"({"health": -2147483649})", "field 'health': integer out of range"},
        {R"({"health": true})", "field 'health': expected an integer, found boolean"},
        {R"({"health": null})", "field 'health': expected an integer, found null"},
        {R"({"health": 1, "size": 1e39})", "field 'size': number beyond the range of a 32-bit float"},
        {R"({"health": 1, "size": "big"})", "field 'size': expected a number, found string"},
        {R"({"health": 1, "tint": [1, "x", 0]})", "field 'tint': expected [r, g, b]"},
        {R"({"health": 1, "tint": [1e39, 0, 0]})", "field 'tint': colour channels"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own path, so the cache cannot answer for an earlier one.
        const std::string path = "Bad/Case_" + std::to_string(index++);
        Write(path, c.text);
        try {
            resources.LoadOrThrow<Preset>(path);
            // Reached only when the load did not throw.
            ADD_FAILURE() << c.text << " loaded";
        } catch (const DataError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path + ".json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
    }
    LogCapture log;
    EXPECT_EQ(resources.Load<Preset>("Bad/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Bad/Missing.json"));
}

TEST_F(ResourcesTest, NestedFieldsReportTheirPath) {
    Write("Levels/Level_1", R"({"slots": [{"kind": "Saw"}, {"kind": 4}]})");
    const nlohmann::json& json = resources.Json("Levels/Level_1");
    DataReader level(json, "Level_1.json");
    try {
        // The first slot reads well; the second holds a number where a string is asked for and
        // throws. Indices count from 0, hence slots[1] in the message.
        for (const DataReader& slot : level.Array("slots")) slot.String("kind");
        ADD_FAILURE();
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("slots[1].kind"), std::string::npos) << error.what();
    }
}

TEST_F(ResourcesTest, ListsOfPointsAndIndicesNameTheBadEntry) {
    struct Case {
        const char* text;
        const char* fragment;  // nullptr: read without error
    };
    // The first row includes 2147483647, the largest int, which must still be accepted. Rows that
    // test order give a valid, often empty, points list, because points is read first and its
    // error would hide the other.
    const Case cases[] = {
        {R"({"points": [[0, 0, 0], [1, 2, 3]], "order": [0, 2147483647]})", nullptr},
        {R"({"order": [0]})", "field 'points': missing"},
        {R"({"points": "north", "order": [0]})", "field 'points': expected a list of [x, y, z], found string"},
        {R"({"points": [[0, 0, 0], [1, "a", 2]], "order": [0]})", "field 'points[1]': expected [x, y, z]"},
        {R"({"points": [[0, 0]], "order": [0]})", "field 'points[0]': expected [x, y, z]"},
        {R"({"points": [[1e39, 0, 0]], "order": [0]})", "field 'points[0]': expected [x, y, z]"},
        {R"({"points": [], "order": {}})", "field 'order': expected a list of integers, found object"},
        {R"({"points": [], "order": [1, 2.5]})", "field 'order[1]': expected a 32-bit integer, found 2.5"},
        {R"({"points": [], "order": [18446744073709551615]})", "field 'order[0]': expected a 32-bit integer"},
        {R"({"points": [], "order": [-2147483649]})", "field 'order[0]': expected a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const nlohmann::json json = nlohmann::json::parse(c.text);
        const DataReader data(json, "lane.json");
        try {
            const std::vector<Vec3> points = data.Vector3List("points");
            const std::vector<int> order = data.IntList("order");
            // Getting this far means that nothing was thrown, which is right only for the row
            // without a fragment.
            EXPECT_EQ(c.fragment, nullptr);
            EXPECT_EQ(points, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
            EXPECT_EQ(order, (std::vector<int>{0, 2147483647}));
        } catch (const DataError& error) {
            // Stops before the null fragment would be joined to a string below.
            ASSERT_NE(c.fragment, nullptr) << error.what();
            EXPECT_NE(std::string(error.what()).find(std::string("lane.json: ") + c.fragment), std::string::npos) << error.what();
        }
    }
}

TEST_F(ResourcesTest, ListsAFolderInNaturalOrder) {
    // By plain character order Enemy_10 would come before Enemy_2; natural order compares the
    // digits as numbers, so 2 comes before 10. The names are written out of order, so the list has
    // to be sorted.
    for (const char* name : {"Enemy_10", "Enemy_2", "Enemy_1", "Enemy_Golden"}) Write(std::string("Enemies/") + name, "{}");
    EXPECT_EQ(resources.List("Enemies"),
              (std::vector<std::string>{"Enemies/Enemy_1", "Enemies/Enemy_2", "Enemies/Enemy_10", "Enemies/Enemy_Golden"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(resources.List("Nowhere").empty());
}

}  // namespace
