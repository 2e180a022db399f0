#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The glyph pictures of one font, filled in as characters are first drawn. One channel: a signed
// distance to the outline (128 on the edge, higher inside), so one raster of each glyph stays sharp
// at every text size. Rows top first.
struct FontAtlas {
    static constexpr int kSize = 2048;

    int width = kSize;
    int height = kSize;
    std::vector<uint8_t> pixels;  // width x height
    int usedHeight = 0;           // rows below this are still empty
    uint64_t version = 0;         // grows whenever a glyph is added
};

// A glyph's metrics at 1 pixel per em-height unit; multiply by the text size.
struct GlyphMetrics {
    int glyphIndex = 0;  // 0: the font has no such character
    float advance = 0;
    // Where its picture sits in the atlas, and the picture's rectangle relative to the pen on the
    // baseline (y down), in raster pixels; width 0 for blank glyphs or before it is rasterised.
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    float offsetX = 0, offsetY = 0;
    bool rasterised = false;
};

// A TrueType font (a .ttf, or one face of a .ttc) with its on-demand glyph atlas.
//
// Sizes are pixel heights: at size N a line's ascent to descent spans N pixels. Metrics and
// layout need no GL; the atlas is plain pixels that a renderer uploads when its version changes.
// Glyph look-ups fill caches, so they work on a const Font (fonts are shared read-mostly).
class Font {
public:
    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // The UI font's file: `setting` when given, else $BLOBTRAPS_FONT, else the system's WenQuanYi
    // Micro Hei. Empty with the reason in `error` when that file is not there.
    static std::filesystem::path Locate(const std::filesystem::path& setting, std::string& error);
    // Reads a font file; nullptr with the reason in `error`.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& error, int faceIndex = 0);
    // Locate, then Load.
    static std::unique_ptr<Font> LoadUiFont(const std::filesystem::path& setting, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Unique per font object for as long as the process runs (renderers key their textures on it).
    uint64_t Id() const { return id; }

    bool HasGlyph(char32_t codepoint) const;
    // Per pixel of text size.
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }  // negative: below the baseline
    float LineGap() const { return lineGap; }
    float LineHeight(float size) const { return (ascent - descent + lineGap) * size; }
    float Kerning(char32_t left, char32_t right) const;

    // Metrics only; never touches the atlas.
    const GlyphMetrics& Metrics(char32_t codepoint) const;
    // Metrics with the glyph's picture in the atlas, rasterising it on first use. A glyph that no
    // longer fits in a full atlas is logged once and has width 0.
    const GlyphMetrics& Rasterised(char32_t codepoint) const;
    // The raster's pixels per unit of text size, to scale the atlas rectangle to a size.
    float RasterScale() const { return kRasterSize; }

    const FontAtlas& Atlas() const { return atlas; }

private:
    static constexpr float kRasterSize = 48;  // glyph pictures are made at this text size
    static constexpr int kPadding = 6;        // distance field reach around the outline, raster pixels

    struct Face;
    struct Key {};  // only Load makes fonts

public:
    Font(Key, std::unique_ptr<Face> face);

private:
    bool Place(int width, int height, int& x, int& y) const;

    std::unique_ptr<Face> face;
    uint64_t id = 0;
    float ascent = 0, descent = 0, lineGap = 0;
    mutable std::unordered_map<char32_t, GlyphMetrics> glyphs;
    mutable FontAtlas atlas;
    mutable int shelfX = 0, shelfY = 0, shelfHeight = 0;
    mutable bool reportedFull = false;
};
