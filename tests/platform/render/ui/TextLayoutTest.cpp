/*
 * Checks measuring and laying out styled text against a real font. MeasureText gives the size of a
 * block, while LayoutText fills a TextLayout with the block's bounds and one quad per visible
 * glyph or sprite. As glyph sizes depend on the font, most expectations compare two layouts or use
 * the font's own metrics instead of fixed numbers. Positions grow to the right and downwards.
 */
#include "platform/render/ui/TextLayout.h"

#include "platform/render/ui/PictureSet.h"
#include "UiTestFont.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Holds the layout that tests pass to LayoutText. Each call replaces its content, so anything
// needed from an earlier call must be copied out first.
class TextLayoutTest : public WithUiFont {
protected:
    TextStyle Style(float size = 50) const {
        TextStyle style;
        style.size = size;
        return style;
    }
    TextLayout layout;
};

TEST_F(TextLayoutTest, MoreCharactersMeasureWider) {
    const TextStyle style = Style();
    EXPECT_LT(MeasureText(font(), "1", style).x, MeasureText(font(), "11", style).x);
    EXPECT_LT(MeasureText(font(), "最", style).x, MeasureText(font(), "最大", style).x);
    EXPECT_LT(MeasureText(font(), "Lv", style).x, MeasureText(font(), "Lv 12", style).x);
}

TEST_F(TextLayoutTest, TagsTakeNoSpace) {
    const TextStyle style = Style();
    // If the tag's characters were laid out as text, their widths would be added on the left side.
    EXPECT_FLOAT_EQ(MeasureText(font(), "<voffset=9>升级</voffset>", style).x, MeasureText(font(), "升级", style).x);
}

TEST_F(TextLayoutTest, DoubleSizeDoublesHeightAndWidth) {
    const Vec2 plain = MeasureText(font(), "升级", Style());
    // 200% of the style's 50 is 100, so both dimensions double.
    const Vec2 doubled = MeasureText(font(), "<size=200%>升级</size>", Style());
    EXPECT_NEAR(doubled.y, 2 * plain.y, 0.01f);
    EXPECT_NEAR(doubled.x, 2 * plain.x, 0.01f);
    EXPECT_NEAR(plain.y, font().LineHeight(50), 0.01f);
}

TEST_F(TextLayoutTest, LargestTextSetsTheLineHeight) {
    const Vec2 mixed = MeasureText(font(), "收入 <size=100>9</size>", Style());
    // The first characters are of size 50, but one digit of size 100 is enough to give the whole
    // line the height for 100.
    EXPECT_NEAR(mixed.y, font().LineHeight(100), 0.01f);
}

TEST_F(TextLayoutTest, LineBreaksStackLines) {
    const Vec2 one = MeasureText(font(), "伤害", Style());
    const Vec2 two = MeasureText(font(), "伤害\n伤害伤害", Style());
    EXPECT_NEAR(two.y, 2 * one.y, 0.01f);
    // The second line has twice the characters of the first, and the block is as wide as its
    // widest line.
    EXPECT_GT(two.x, one.x);
}

struct AlignCase {
    TextAlign align;
    TextVerticalAlign verticalAlign;
};

// TextLayoutTest already derives from the GoogleTest base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class TextAlignTest : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheBlockInTheBox) {
    // The box has its centre at 400, 350, its right edge at 700 and its bottom at 500. It is
    // larger than the text, so each alignment gives a different place.
    const UiRect box{100, 200, 600, 300};
    TextStyle style = Style();
    style.align = GetParam().align;
    style.verticalAlign = GetParam().verticalAlign;
    LayoutText(font(), "点击力量", box, style, layout);
    const UiRect bounds = layout.bounds;
    const Vec2 size = MeasureText(font(), "点击力量", style);
    EXPECT_NEAR(bounds.width, size.x, 0.01f);
    switch (GetParam().align) {
        case TextAlign::Left: EXPECT_NEAR(bounds.x, box.x, 0.01f); break;
        case TextAlign::Centre: EXPECT_NEAR(bounds.Centre().x, box.Centre().x, 0.01f); break;
        case TextAlign::Right: EXPECT_NEAR(bounds.Right(), box.Right(), 0.01f); break;
    }
    switch (GetParam().verticalAlign) {
        case TextVerticalAlign::Top: EXPECT_NEAR(bounds.y, box.y, 0.01f); break;
        case TextVerticalAlign::Middle: EXPECT_NEAR(bounds.Centre().y, box.Centre().y, 0.01f); break;
        case TextVerticalAlign::Bottom: EXPECT_NEAR(bounds.Bottom(), box.Bottom(), 0.01f); break;
    }
    // The glyphs move with the block.
    ASSERT_EQ(layout.quads.size(), 4u);
    // Keeps the gap between the block's left edge and its first glyph before the next call
    // overwrites the layout. The same text in the default alignment must show the same gap, or the
    // bounds moved without the glyphs.
    const float inkLeft = layout.quads[0].rect.x - bounds.x;
    LayoutText(font(), "点击力量", box, Style(), layout);
    EXPECT_NEAR(layout.quads[0].rect.x - layout.bounds.x, inkLeft, 0.01f);
}

// Five of the nine combinations, chosen so that each horizontal and each vertical value occurs at
// least once.
INSTANTIATE_TEST_SUITE_P(Box, TextAlignTest,
                         testing::Values(AlignCase{TextAlign::Left, TextVerticalAlign::Top},
                                         AlignCase{TextAlign::Centre, TextVerticalAlign::Middle},
                                         AlignCase{TextAlign::Right, TextVerticalAlign::Bottom},
                                         AlignCase{TextAlign::Centre, TextVerticalAlign::Top},
                                         AlignCase{TextAlign::Right, TextVerticalAlign::Middle}));

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
    TextStyle style = Style();
    style.align = TextAlign::Right;
    LayoutText(font(), "1\n111", {0, 0, 500, 400}, style, layout);
    // Four digits give four quads; the line break takes none, so entry 3 is the last digit of the
    // second line.
    ASSERT_EQ(layout.quads.size(), 4u);
    // The single digit on the first line sits over the last digit of the second.
    EXPECT_NEAR(layout.quads[0].rect.x, layout.quads[3].rect.x, 0.01f);
    EXPECT_LT(layout.quads[0].rect.y, layout.quads[3].rect.y);
}

TEST_F(TextLayoutTest, VoffsetRaisesGlyphs) {
    LayoutText(font(), "8<voffset=12>8</voffset>", {0, 0, 500, 200}, Style(), layout);
    ASSERT_EQ(layout.quads.size(), 2u);
    // Raising means a smaller y, so the offset of 12 is subtracted.
    EXPECT_NEAR(layout.quads[1].rect.y, layout.quads[0].rect.y - 12, 0.01f);
}

TEST_F(TextLayoutTest, SpritesFillTheLineBoxOfTheirSize) {
    PictureSet pictures = PictureSet::LooseFiles();
    // The coin gets no aspect and comes out square, while the banner is twice as wide as high.
    pictures.SetAspect("Banner", 2);
    TextStyle style = Style();
    style.pictures = &pictures;
    style.color = {0.2f, 0.3f, 0.4f, 0.5f};
    LayoutText(font(), "<sprite=Coin><size=200%><sprite name=\"Banner\"></size>", {0, 0, 800, 300}, style, layout);
    ASSERT_EQ(layout.quads.size(), 2u);
    // The descent is negative below the baseline, so subtracting it adds its depth: an ascent of
    // 0.9 and a descent of -0.2 would give a box of 55 at size 50. The banner has double the size
    // and aspect 2, so it is 2 boxes high and 4 wide.
    const float lineBox = (font().Ascent() - font().Descent()) * 50;
    EXPECT_EQ(layout.quads[0].picture, "Coin");
    EXPECT_NEAR(layout.quads[0].rect.height, lineBox, 0.01f);
    EXPECT_NEAR(layout.quads[0].rect.width, lineBox, 0.01f);
    EXPECT_NEAR(layout.quads[1].rect.height, 2 * lineBox, 0.01f);
    EXPECT_NEAR(layout.quads[1].rect.width, 4 * lineBox, 0.01f);
    EXPECT_NEAR(layout.quads[1].rect.x, layout.quads[0].rect.Right(), 0.01f);
    // Both stand on the same baseline.
    EXPECT_NEAR(layout.quads[0].rect.Bottom() - font().Descent() * -50,
                layout.quads[1].rect.Bottom() - font().Descent() * -100, 0.01f);
    // Sprites keep their own colours, only the transparency of the text.
    EXPECT_EQ(layout.quads[0].color, (Color{1, 1, 1, 0.5f}));
}

TEST_F(TextLayoutTest, SheetSpritesUseTheirRectangle) {
    PictureSet sheet = PictureSet::Sheet("Icons", 256, 128);
    sheet.Add("Gem", 128, 64, 64, 32);
    TextStyle style = Style();
    style.pictures = &sheet;
    LayoutText(font(), "<sprite=Gem><sprite=Missing>", {0, 0, 800, 300}, style, layout);
    // A name that the sheet lacks adds no quad, so only the gem is left.
    ASSERT_EQ(layout.quads.size(), 1u);
    EXPECT_EQ(layout.quads[0].picture, "Icons");
    // The rectangle is given as shares of the sheet: 128 of 256 and 64 of 128 give 0.5 each, and
    // 64 of 256 and 32 of 128 give 0.25 each.
    EXPECT_EQ(layout.quads[0].uv, (UiRect{0.5f, 0.5f, 0.25f, 0.25f}));
    EXPECT_NEAR(layout.quads[0].rect.width, 2 * layout.quads[0].rect.height, 0.01f);
}

// Here the style has no picture set at all, unlike the case above where the set lacks the name.
TEST_F(TextLayoutTest, SpriteTagsWithoutPicturesDrawNothing) {
    LayoutText(font(), "<sprite=Coin>", {0, 0, 800, 300}, Style(), layout);
    EXPECT_TRUE(layout.quads.empty());
}

TEST_F(TextLayoutTest, PerCharacterOffsetsMoveAndScale) {
    LayoutText(font(), "1 23", {0, 0, 800, 300}, Style(), layout);
    ASSERT_EQ(layout.quads.size(), 3u);
    // Copies the untouched rectangles, as the second call below overwrites the layout.
    const std::array<UiRect, 3> still{layout.quads[0].rect, layout.quads[1].rect, layout.quads[2].rect};

    // The space counts as character 1, so '2' is entry 2.
    const std::array<GlyphOffset, 3> offsets{GlyphOffset{{0, -20}, 1}, GlyphOffset{{50, 50}, 3}, GlyphOffset{{0, 0}, 2}};
    TextStyle style = Style();
    style.offsets = offsets;
    LayoutText(font(), "1 23", {0, 0, 800, 300}, style, layout);
    ASSERT_EQ(layout.quads.size(), 3u);
    EXPECT_NEAR(layout.quads[0].rect.y, still[0].y - 20, 0.01f);
    EXPECT_NEAR(layout.quads[0].rect.x, still[0].x, 0.01f);
    // Scaling works about the glyph's centre, so the width doubles and the centre stays. Counting
    // quads instead of characters would give '2' the entry of the space, moving it by 50 and
    // tripling it.
    EXPECT_NEAR(layout.quads[1].rect.width, 2 * still[1].width, 0.01f);
    EXPECT_NEAR(layout.quads[1].rect.Centre().x, still[1].Centre().x, 0.01f);
    // '3' is character 3 and the entries end at 2, so it keeps its place and size.
    EXPECT_EQ(layout.quads[2].rect, still[2]);  // past the end of the offsets
}

}  // namespace
