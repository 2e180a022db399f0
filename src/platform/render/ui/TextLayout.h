#pragma once
#include "platform/render/ui/RichText.h"
#include "platform/render/ui/UiTypes.h"

#include <span>
#include <string_view>
#include <vector>

class Font;
class PictureSet;

// A per-character nudge for effects such as bouncing numbers: canvas pixels (y down) and a scale
// about the character's centre.
struct GlyphOffset {
    Vec2 offset;
    float scale = 1;
};

struct TextStyle {
    float size = 48;  // pixels; <size=N%> is relative to this
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    const PictureSet* pictures = nullptr;  // what <sprite> tags draw; without it they draw nothing
    // Entry i moves the i-th character, counting every character and sprite (spaces too, not line
    // breaks or tags); characters past the end stay put.
    std::span<const GlyphOffset> offsets;
    // Above 0: a dark rim around the letters, this deep into the glyph field (0.5 is its whole
    // reach), so the text reads on light and dark ground alike. Inline pictures get none.
    float outline = 0;
};

// One picture to draw: a glyph from the font's atlas, or an inline sprite.
struct TextQuad {
    UiRect rect;               // canvas pixels
    UiRect uv;                 // normalised
    std::string_view picture;  // empty for a glyph; else the sprite's texture (content picture name)
    Color color;
};

// The laid-out text, and scratch storage kept between layouts so a steady frame does not allocate.
struct TextLayout {
    std::vector<TextQuad> quads;
    UiRect bounds;  // the lines' extent: widest line by the sum of line heights, after alignment

    // Scratch.
    struct Line {
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    std::vector<RichTextRun> runs;
    std::vector<Line> lines;
};

// Width and height the text takes, without touching the atlas (no GL, no rasterising).
Vec2 MeasureText(const Font& font, std::string_view text, const TextStyle& style, TextLayout& scratch);
Vec2 MeasureText(const Font& font, std::string_view text, const TextStyle& style);

// Lays the text out in `box`, lines stacked from the top, each aligned within the box's width and
// the block within its height. Text is not wrapped: '\n' starts a line, and a line wider than the
// box overflows it evenly (centre) or away from the aligned edge. Glyphs are rasterised on demand.
void LayoutText(const Font& font, std::string_view text, UiRect box, const TextStyle& style, TextLayout& layout);
