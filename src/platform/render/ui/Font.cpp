/*
 * Loads a TrueType face, measures its glyphs and draws them as distance fields into one shared
 * atlas. Load() parses the file and hands the face to the constructor, which scales the vertical
 * metrics to size 1 and clears the atlas. Metrics() looks a glyph up once and caches it;
 * Rasterised() builds on that entry and asks Place() for atlas room on first use. These methods
 * are const, yet they change the glyph cache, the atlas and the packing position.
 */
#include "platform/render/ui/Font.h"

// The one translation unit that holds the font rasteriser.
#define STB_TRUETYPE_IMPLEMENTATION
#include "platform/render/ui/StbTrueType.h"

#include "platform/engine/Log.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// `info` points into `bytes`, so the bytes must neither move nor change while the face is in use.
// Load() passes on the owning pointer, which leaves the face itself where it is.
struct Font::Face {
    std::vector<unsigned char> bytes;  // stb reads the font in place
    stbtt_fontinfo info{};
    float unitsToPixel = 0;  // font units to pixels at size 1
};

namespace {

std::atomic<uint64_t> nextFontId{1};

// Frees the bitmap on each way out of Rasterised(), including the blank glyph and the full atlas.
struct SdfBitmap {
    unsigned char* pixels = nullptr;
    ~SdfBitmap() { stbtt_FreeSDF(pixels, nullptr); }
};

}  // namespace

// The first source that is set wins: the setting, then the environment variable, then the system
// font. A chosen path that does not exist is an error, not a reason to try the next one.
std::filesystem::path Font::Locate(const std::filesystem::path& setting, std::string& error) {
    std::filesystem::path file = setting;
    const char* from = "the font setting";
    if (file.empty()) {
        // A variable set to an empty string counts as unset.
        if (const char* variable = std::getenv("BLOBTRAPS_FONT"); variable && *variable) {
            file = variable;
            from = "BLOBTRAPS_FONT";
        } else {
            file = kSystemFont;
            from = "the system (package fonts-wqy-microhei)";
        }
    }
    // With an error code, a failing file query returns false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no UI font at " + file.string() + " (from " + from +
                "); install fonts-wqy-microhei or point BLOBTRAPS_FONT at a .ttf/.ttc with CJK glyphs";
        return {};
    }
    return file;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error, int faceIndex) {
    auto face = std::make_unique<Face>();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font " + file.string();
        return nullptr;
    }
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Finds the chosen face within a font collection; a face index that does not exist gives -1.
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        error = "font " + file.string() + " (face " + std::to_string(faceIndex) + ") is not a TrueType font";
        return nullptr;
    }
    return std::make_unique<Font>(Key{}, std::move(face));
}

std::unique_ptr<Font> Font::LoadUiFont(const std::filesystem::path& setting, std::string& error) {
    const std::filesystem::path file = Locate(setting, error);
    return file.empty() ? nullptr : Load(file, error);
}

Font::Font(Key, std::unique_ptr<Face> loaded) : face(std::move(loaded)), id(nextFontId++) {
    // At this scale ascent minus descent is one pixel, so the metrics are multiplied by the text
    // size when used. With ascent 900 and descent -300 units the scale is 1/1200, giving 0.75 and
    // -0.25.
    face->unitsToPixel = stbtt_ScaleForPixelHeight(&face->info, 1);
    int ascentUnits = 0, descentUnits = 0, gapUnits = 0;
    stbtt_GetFontVMetrics(&face->info, &ascentUnits, &descentUnits, &gapUnits);
    ascent = static_cast<float>(ascentUnits) * face->unitsToPixel;
    descent = static_cast<float>(descentUnits) * face->unitsToPixel;
    lineGap = static_cast<float>(gapUnits) * face->unitsToPixel;
    atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height), 0);
}

// Defined here, where Face is complete, because destroying the owning pointer needs its full type.
Font::~Font() = default;

bool Font::HasGlyph(char32_t codepoint) const {
    // Index 0 is the font's missing-glyph shape.
    return stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint)) != 0;
}

float Font::Kerning(char32_t left, char32_t right) const {
    const int a = Metrics(left).glyphIndex, b = Metrics(right).glyphIndex;
    // A character the font lacks has no kerning pair of its own.
    if (a == 0 || b == 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face->info, a, b)) * face->unitsToPixel;
}

const GlyphMetrics& Font::Metrics(char32_t codepoint) const {
    if (const auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    GlyphMetrics metrics;
    // A character the font lacks gets index 0, so it is cached with the missing glyph's advance.
    metrics.glyphIndex = stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, metrics.glyphIndex, &advance, &leftBearing);
    metrics.advance = static_cast<float>(advance) * face->unitsToPixel;
    return glyphs.emplace(codepoint, metrics).first->second;
}

const GlyphMetrics& Font::Rasterised(char32_t codepoint) const {
    const GlyphMetrics& known = Metrics(codepoint);
    if (known.rasterised) return known;
    GlyphMetrics& metrics = glyphs[codepoint];
    // Set before the work, so a blank glyph or one that found no room is not tried again.
    metrics.rasterised = true;

    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    SdfBitmap bitmap;
    // 128 on the outline, falling by 128 over kPadding pixels outwards.
    bitmap.pixels = stbtt_GetGlyphSDF(&face->info, face->unitsToPixel * kRasterSize, metrics.glyphIndex, kPadding, 128,
                                      128.0f / kPadding, &width, &height, &offsetX, &offsetY);
    if (!bitmap.pixels || width <= 0 || height <= 0) return metrics;  // blank, like a space
    int x = 0, y = 0;
    if (!Place(width, height, x, y)) {
        if (!reportedFull) Log::Warning("font atlas is full; glyph U+{:04X} and later new ones are not drawn",
                                        static_cast<uint32_t>(codepoint));
        reportedFull = true;
        return metrics;
    }
    // The bitmap's rows are packed tightly while the atlas has its own row width, so each row is
    // copied separately.
    for (int row = 0; row < height; ++row)
        std::memcpy(&atlas.pixels[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(atlas.width) +
                                  static_cast<std::size_t>(x)],
                    bitmap.pixels + static_cast<std::ptrdiff_t>(row) * width, static_cast<std::size_t>(width));
    metrics.atlasX = x;
    metrics.atlasY = y;
    metrics.width = width;
    metrics.height = height;
    // Offsets from the pen position to the bitmap's corner, in pixels at kRasterSize, padding
    // included.
    metrics.offsetX = static_cast<float>(offsetX);
    metrics.offsetY = static_cast<float>(offsetY);
    // Raised only when atlas pixels changed, so a holder of a copy can tell that it is stale.
    ++atlas.version;
    return metrics;
}

// Shelf packing: glyphs of one size are nearly the same height, so rows waste little.
bool Font::Place(int width, int height, int& x, int& y) const {
    constexpr int gap = 1;  // keeps linear filtering from bleeding a neighbour in
    // Starts a new shelf below the tallest glyph of the current one: after a shelf at 0 with
    // height 30, the next begins at 31.
    if (shelfX + width > atlas.width) {
        shelfY += shelfHeight + gap;
        shelfX = 0;
        shelfHeight = 0;
    }
    // The width test catches a glyph too wide even for an empty shelf. On failure x and y are left
    // as they were.
    if (shelfY + height > atlas.height || width > atlas.width) return false;
    x = shelfX;
    y = shelfY;
    shelfX += width + gap;
    if (height > shelfHeight) shelfHeight = height;
    // Tracks the lowest row reached, gaps excluded; it never shrinks.
    if (shelfY + shelfHeight > atlas.usedHeight) atlas.usedHeight = shelfY + shelfHeight;
    return true;
}
