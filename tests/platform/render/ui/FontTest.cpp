/*
 * Checks finding and loading a font, the characters it must contain, and how glyphs enter its
 * atlas on demand. The glyph tests use the font supplied by their fixture, and tell whether a
 * glyph was newly drawn by comparing the atlas version before and after a call.
 */
#include "platform/render/ui/Font.h"
#include "platform/render/ui/RichText.h"
#include "UiTestFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

TEST(FontLocateTest, MissingFileSaysWhereItLookedAndHowToFixIt) {
    std::string error;
    EXPECT_TRUE(Font::Locate("/nowhere/missing.ttc", error).empty());
    EXPECT_NE(error.find("/nowhere/missing.ttc"), std::string::npos) << error;
    EXPECT_NE(error.find("BLOBTRAPS_FONT"), std::string::npos) << error;
    // Loading fails along with the lookup: the result is null for the same path.
    EXPECT_EQ(Font::LoadUiFont("/nowhere/missing.ttc", error), nullptr);
}

TEST(FontLocateTest, NotAFontIsRefused) {
    std::string error;
    EXPECT_EQ(Font::Load("/etc/hostname", error), nullptr);
    EXPECT_FALSE(error.empty());
}

using FontGlyphTest = WithUiFont;

TEST_F(FontGlyphTest, HasEveryCharacterTheHudWrites) {
    constexpr std::string_view strings[] = {"关卡 {0}", "最大",  "等级 {0}", "收入", "伤害", "点击力量",
                                            "幸运",     "领取", "升级",     "0123456789", "ABCXYZ abcxyz .,:%+-x"};
    for (const std::string_view text : strings) {
        std::size_t at = 0;
        while (at < text.size()) {
            // Moves at past the bytes it decodes, three for a character such as 关, which is what
            // ends the loop.
            const char32_t codepoint = NextCodepoint(text, at);
            if (codepoint == ' ') continue;  // spaces have no outline to look up in some fonts
            EXPECT_TRUE(font().HasGlyph(codepoint)) << "U+" << std::hex << static_cast<uint32_t>(codepoint) << " in " << text;
        }
    }
}

TEST_F(FontGlyphTest, RasterisesOnFirstUseOnly) {
    // The version can only rise if the character is not in the atlas yet. Rasterising it in
    // another test on the same font would break the first comparison.
    const char32_t character = U'幸';  // drawn by no other test
    const uint64_t before = font().Atlas().version;
    const GlyphMetrics& glyph = font().Rasterised(character);
    ASSERT_GT(glyph.width, 0);
    const uint64_t after = font().Atlas().version;
    EXPECT_GT(after, before);
    font().Rasterised(character);
    // The second request must find the stored glyph, leaving the version as it was.
    EXPECT_EQ(font().Atlas().version, after);

    // The glyph's distance field has both inside (above the edge value) and outside texels.
    const FontAtlas& atlas = font().Atlas();
    int inside = 0, outside = 0;
    // The metrics give the glyph's rectangle in the atlas, whose pixels are one value each, row by
    // row.
    for (int y = glyph.atlasY; y < glyph.atlasY + glyph.height; ++y)
        for (int x = glyph.atlasX; x < glyph.atlasX + glyph.width; ++x)
            (atlas.pixels[static_cast<std::size_t>(y * atlas.width + x)] > 128 ? inside : outside)++;
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST_F(FontGlyphTest, SpaceHasAdvanceButNoPicture) {
    const GlyphMetrics& space = font().Rasterised(U' ');
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.width, 0);
}

}  // namespace
