/*
 * Lays out rich text in two passes over the same runs. MeasureLines parses the text and finds each
 * line's width and height; LayoutText then aligns the lines in the box and walks the runs again,
 * making quads for visible glyphs and resolved sprites. Both passes use ForEachItem and must
 * advance by the same rules, or alignment would not fit what is drawn. MeasureText stops after the
 * first pass, so it needs no glyph pictures. Results go into the caller's TextLayout, replacing
 * what was there.
 */
#include "platform/render/ui/TextLayout.h"

#include "platform/render/ui/Font.h"
#include "platform/render/ui/PictureSet.h"

#include <algorithm>

namespace {

// Calls `glyph(codepoint, run)` for each character and `sprite(picture, run)` for each sprite tag
// that resolves, in order; `glyph` also sees '\n'.
template <typename GlyphFn, typename SpriteFn>
void ForEachItem(const std::vector<RichTextRun>& runs, const TextStyle& style, GlyphFn&& glyph, SpriteFn&& sprite) {
    for (const RichTextRun& run : runs) {
        if (run.kind == RichTextRun::Kind::Sprite) {
            // Without a picture set, or with a name it does not have, the sprite vanishes: it
            // takes no width and no offset index.
            if (!style.pictures) continue;
            if (const std::optional<PictureRef> picture = style.pictures->Find(run.text)) sprite(*picture, run);
            continue;
        }
        std::size_t at = 0;
        while (at < run.text.size()) {
            const char32_t codepoint = NextCodepoint(run.text, at);
            // Dropping the carriage return makes "\r\n" a single line break.
            if (codepoint != '\r') glyph(codepoint, run);
        }
    }
}

// A sprite fills the line box of its size: from the descent to the ascent.
float SpriteHeight(const Font& font, float size) { return (font.Ascent() - font.Descent()) * size; }

// Pass one: the lines' widths and heights.
void MeasureLines(const Font& font, std::string_view text, const TextStyle& style, TextLayout& layout) {
    ParseRichText(text, style.size, layout.runs);
    layout.lines.clear();
    TextLayout::Line line;
    bool lineEmpty = true;
    char32_t previous = 0;
    float lastSize = style.size;

    // Widens the line box to take in text of this size. Descent is negative, hence the min; on a
    // line of mixed sizes the largest sets the height. Vertical offsets are not counted, so
    // shifted text can leave its line box.
    const auto grow = [&](float size) {
        line.ascent = std::max(line.ascent, font.Ascent() * size);
        line.descent = std::min(line.descent, font.Descent() * size);
        line.height = std::max(line.height, font.LineHeight(size));
        lineEmpty = false;
        lastSize = size;
    };
    const auto finish = [&] {
        if (lineEmpty) grow(lastSize);  // an empty line still takes the height of its text size
        layout.lines.push_back(line);
        line = {};
        lineEmpty = true;
        previous = 0;
    };
    ForEachItem(
        layout.runs, style,
        [&](char32_t codepoint, const RichTextRun& run) {
            if (codepoint == '\n') {
                // An empty line is as tall as the size in force at its line break, not that of the
                // text before it.
                lastSize = run.size;
                finish();
                return;
            }
            // Zero means there is no neighbour to kern with: the start of a line, or just after a
            // sprite.
            if (previous != 0) line.width += font.Kerning(previous, codepoint) * run.size;
            line.width += font.Metrics(codepoint).advance * run.size;
            grow(run.size);
            previous = codepoint;
        },
        [&](const PictureRef& picture, const RichTextRun& run) {
            line.width += SpriteHeight(font, run.size) * picture.aspect;
            grow(run.size);
            previous = 0;
        });
    // The last line has no '\n' to end it. This call also means there is at least one line even
    // for empty text, which LayoutText relies on when it reads lines[0].
    finish();
}

Vec2 BlockSize(const TextLayout& layout) {
    Vec2 size;
    for (const TextLayout::Line& line : layout.lines) {
        size.x = std::max(size.x, line.width);
        size.y += line.height;
    }
    return size;
}

// Moves and scales one item about its centre, leaving the pen alone so its neighbours stay put. A
// rectangle at x 10 with width 20 and scale 2 keeps its centre at 20 and becomes x 0, width 40.
// Items past the end of the offsets are returned unchanged.
UiRect Nudged(UiRect rect, const TextStyle& style, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= style.offsets.size()) return rect;
    const GlyphOffset& nudge = style.offsets[static_cast<std::size_t>(index)];
    const Vec2 centre = rect.Centre() + nudge.offset;
    const float width = rect.width * nudge.scale, height = rect.height * nudge.scale;
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

}  // namespace

Vec2 MeasureText(const Font& font, std::string_view text, const TextStyle& style, TextLayout& scratch) {
    MeasureLines(font, text, style, scratch);
    return BlockSize(scratch);
}

Vec2 MeasureText(const Font& font, std::string_view text, const TextStyle& style) {
    TextLayout scratch;
    return MeasureText(font, text, style, scratch);
}

void LayoutText(const Font& font, std::string_view text, UiRect box, const TextStyle& style, TextLayout& layout) {
    MeasureLines(font, text, style, layout);
    layout.quads.clear();
    const Vec2 block = BlockSize(layout);

    float top = box.y;
    // A block of 80 in a box of 100 starts 10 down; one taller than the box sticks out equally at
    // top and bottom.
    if (style.verticalAlign == TextVerticalAlign::Middle) top += (box.height - block.y) * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Bottom) top += box.height - block.y;
    const auto lineStart = [&](const TextLayout::Line& line) {
        switch (style.align) {
            case TextAlign::Centre: return box.x + (box.width - line.width) * 0.5f;
            case TextAlign::Right: return box.Right() - line.width;
            case TextAlign::Left: break;
        }
        return box.x;
    };

    // Starting at the opposite edges of the box lets the line starts and ends below set the real
    // extent.
    float left = box.x + box.width, right = box.x;
    std::size_t lineIndex = 0;
    float lineTop = top;
    float penX = lineStart(layout.lines[0]);
    // The line's spare height (line gap) is shared above and below its ink.
    const auto baselineOf = [&](const TextLayout::Line& line) {
        // With ascent 40, descent -10 and height 60 the spare is 10, so the baseline lies 5 + 40 =
        // 45 below lineTop. lineTop is captured by reference and must be moved on before this is
        // called for a new line.
        return lineTop + (line.height - (line.ascent - line.descent)) * 0.5f + line.ascent;
    };
    float baseline = baselineOf(layout.lines[0]);
    left = std::min(left, penX);
    right = std::max(right, penX + layout.lines[0].width);
    char32_t previous = 0;
    int index = 0;
    const float rasterScale = font.RasterScale();
    const float atlasWidth = static_cast<float>(font.Atlas().width), atlasHeight = static_cast<float>(font.Atlas().height);

    ForEachItem(
        layout.runs, style,
        [&](char32_t codepoint, const RichTextRun& run) {
            if (codepoint == '\n') {
                // The finished line's height has to be added before the index moves on. The next
                // index is valid because MeasureLines stored one line for each '\n' and one for
                // the end.
                lineTop += layout.lines[lineIndex].height;
                const TextLayout::Line& line = layout.lines[++lineIndex];
                penX = lineStart(line);
                baseline = baselineOf(line);
                left = std::min(left, penX);
                right = std::max(right, penX + line.width);
                previous = 0;
                return;
            }
            if (previous != 0) penX += font.Kerning(previous, codepoint) * run.size;
            const GlyphMetrics& glyph = font.Rasterised(codepoint);
            // Blank glyphs, and those that did not fit in the atlas, get no quad but still advance
            // the pen and use up an offset index.
            if (glyph.width > 0) {
                // At size 24 with a raster scale of 48 this is 0.5, so a picture 30 raster pixels
                // wide is drawn 15 wide.
                const float k = run.size / rasterScale;
                // The vertical offset is subtracted because it counts upwards while y grows
                // downwards.
                const UiRect rect{penX + glyph.offsetX * k, baseline - run.verticalOffset + glyph.offsetY * k,
                                  static_cast<float>(glyph.width) * k, static_cast<float>(glyph.height) * k};
                const UiRect uv{static_cast<float>(glyph.atlasX) / atlasWidth, static_cast<float>(glyph.atlasY) / atlasHeight,
                                static_cast<float>(glyph.width) / atlasWidth, static_cast<float>(glyph.height) / atlasHeight};
                // The empty picture name marks the quad as a glyph; ImagePainter::Text tests for
                // it.
                layout.quads.push_back({Nudged(rect, style, index), uv, {}, style.color});
            }
            penX += glyph.advance * run.size;
            previous = codepoint;
            ++index;
        },
        [&](const PictureRef& picture, const RichTextRun& run) {
            const float height = SpriteHeight(font, run.size);
            const float width = height * picture.aspect;
            // The top sits one ascent above the baseline, so the sprite's height brings its bottom
            // to the descent.
            const UiRect rect{penX, baseline - run.verticalOffset - font.Ascent() * run.size, width, height};
            // Sprites keep their own colours; only the text's transparency applies.
            layout.quads.push_back({Nudged(rect, style, index), picture.uv, picture.texture, {1, 1, 1, style.color.a}});
            penX += width;
            previous = 0;
            ++index;
        });
    // Built from line widths and heights alone, so nudged or vertically offset items may reach
    // outside these bounds.
    layout.bounds = {left, top, right - left, block.y};
}
