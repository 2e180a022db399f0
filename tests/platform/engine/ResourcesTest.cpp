#include "platform/engine/Resources.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Preset {
    int health = 0;
    float size = 0;
    Color tint;
    static Preset FromData(const DataReader& data) {
        return {data.Int("health"), data.Float("size", 1.0f), data.Colour("tint", Color::White())};
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    TempFolder folder;
    Resources resources{folder.Path()};

    void Write(const std::string& resourcePath, const std::string& text) {
        const auto file = folder.Path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(ResourcesTest, LoadsTypedAssetsByResourcePathAndCachesThem) {
    Write("Enemies/Enemy_1", R"({"health": 3, "tint": [1, 0.5, 0]})");
    auto preset = resources.Load<Preset>("Enemies/Enemy_1");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->health, 3);
    EXPECT_FLOAT_EQ(preset->size, 1.0f);
    EXPECT_EQ(preset->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(resources.Load<Preset>("Enemies/Enemy_1"), preset);
}

TEST_F(ResourcesTest, MalformedAssetsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"size": 2})", "field 'health': missing"},
        {R"({"health": "three"})", "field 'health': expected an integer, found string"},
        {R"({"health": 1, "tint": [2, 0, 0]})", "field 'tint': colour channels"},
        {R"({"health": 1, "tint": [1, 0]})", "field 'tint': expected [r, g, b]"},
        {R"({"health": )", "not valid JSON"},
        {R"([1, 2])", "expected an object"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string path = "Bad/Case_" + std::to_string(index++);
        Write(path, c.text);
        try {
            resources.LoadOrThrow<Preset>(path);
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
        for (const DataReader& slot : level.Array("slots")) slot.String("kind");
        ADD_FAILURE();
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("slots[1].kind"), std::string::npos) << error.what();
    }
}

TEST_F(ResourcesTest, ListsAFolderInNaturalOrder) {
    for (const char* name : {"Enemy_10", "Enemy_2", "Enemy_1", "Enemy_Golden"}) Write(std::string("Enemies/") + name, "{}");
    EXPECT_EQ(resources.List("Enemies"),
              (std::vector<std::string>{"Enemies/Enemy_1", "Enemies/Enemy_2", "Enemies/Enemy_10", "Enemies/Enemy_Golden"}));
    EXPECT_TRUE(resources.List("Nowhere").empty());
}

}  // namespace
