/*
 * Paints rectangles and laid-out text into an RGBA byte image held in memory. The constructor
 * fills the image with the background, and after that every write goes through Blend, which clips
 * to the image and mixes by coverage. Rectangle takes coverage from how much of each pixel it
 * overlaps, Text from the glyph distance field in the font's atlas. The layout member is scratch
 * space that each Text call overwrites.
 */
#include "platform/render/ui/ImagePainter.h"

#include "platform/render/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace {
// Edge and spread of the glyph distance field, as the font writes it: 128 on the outline, 128 less
// per kPadding raster pixels outwards.
constexpr float kFieldEdge = 128.0f / 255.0f;
// The 6 repeats Font::kPadding, which is private there; if one changes alone, the edge softness
// worked out in Text no longer matches the field.
constexpr float kFieldPerRasterPixel = (128.0f / 6.0f) / 255.0f;

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

ImagePainter::ImagePainter(int width, int height, Color background) {
    // Negative sizes become 0, which leaves an empty image that Blend never writes to.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = ToByte(background.r);
        image.rgba[i + 1] = ToByte(background.g);
        image.rgba[i + 2] = ToByte(background.b);
        image.rgba[i + 3] = ToByte(background.a);
    }
}

void ImagePainter::Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
    const float rgb[3] = {color.r, color.g, color.b};
    // White at half coverage over black gives 1 * 0.5 + 0 * 0.5, stored as 128.
    for (int c = 0; c < 3; ++c) pixel[c] = ToByte(rgb[c] * a + static_cast<float>(pixel[c]) / 255.0f * (1 - a));
    pixel[3] = ToByte(a + static_cast<float>(pixel[3]) / 255.0f * (1 - a));
}

void ImagePainter::Rectangle(UiRect rect, Color color) {
    // Edge pixels get the share of them the rectangle covers, so thin bars keep their width.
    const int x0 = static_cast<int>(std::floor(rect.x)), x1 = static_cast<int>(std::ceil(rect.Right()));
    const int y0 = static_cast<int>(std::floor(rect.y)), y1 = static_cast<int>(std::ceil(rect.Bottom()));
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        // Height of the overlap between the rectangle and pixel row y. A bar from 10.25 to 10.75
        // covers 0.5 of row 10, so it is drawn there at half strength.
        const float cy = std::min(rect.Bottom(), static_cast<float>(y + 1)) - std::max(rect.y, static_cast<float>(y));
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            const float cx = std::min(rect.Right(), static_cast<float>(x + 1)) - std::max(rect.x, static_cast<float>(x));
            Blend(x, y, color, cx * cy);
        }
    }
}

void ImagePainter::Text(const Font& font, std::string_view text, UiRect box, const TextStyle& style) {
    // Layout has to come first: it makes the font rasterise the glyphs, which fills the atlas read
    // below.
    LayoutText(font, text, box, style, layout);
    const FontAtlas& atlas = font.Atlas();
    if (atlas.pixels.empty()) return;
    for (const TextQuad& quad : layout.quads) {
        // Only glyph quads have an empty picture name, so sprites are left out here. Quads without
        // area, such as those nudged to scale 0, would divide by zero below.
        if (!quad.picture.empty() || quad.rect.width <= 0 || quad.rect.height <= 0) continue;
        // One image pixel spans this many raster pixels of the glyph's field.
        const float rasterPerPixel = quad.uv.width * static_cast<float>(atlas.width) / quad.rect.width;
        // Half the width of the edge ramp, in field units, so that the ramp spans about 1.2 image
        // pixels at any text size. Text at size 24 from the 48-pixel raster has 2 raster pixels
        // per image pixel, giving about 0.0837 * 2 * 0.6 = 0.1. The lower limit keeps the division
        // by 2 * soft valid.
        const float soft = std::max(kFieldPerRasterPixel * rasterPerPixel * 0.6f, 1e-4f);
        const int x0 = static_cast<int>(std::floor(quad.rect.x)), x1 = static_cast<int>(std::ceil(quad.rect.Right()));
        const int y0 = static_cast<int>(std::floor(quad.rect.y)), y1 = static_cast<int>(std::ceil(quad.rect.Bottom()));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Bilinear read of the field at the pixel's centre.
                const float u = quad.uv.x + (static_cast<float>(x) + 0.5f - quad.rect.x) / quad.rect.width * quad.uv.width;
                const float v = quad.uv.y + (static_cast<float>(y) + 0.5f - quad.rect.y) / quad.rect.height * quad.uv.height;
                // Texel centres lie at half positions: a coordinate of 10.5 becomes 10 with no
                // fraction and reads texel 10 alone.
                const float fx = u * static_cast<float>(atlas.width) - 0.5f, fy = v * static_cast<float>(atlas.height) - 0.5f;
                const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                auto at = [&](int px, int py) {
                    px = std::clamp(px, 0, atlas.width - 1);
                    py = std::clamp(py, 0, atlas.height - 1);
                    return static_cast<float>(atlas.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(atlas.width) +
                                                           static_cast<std::size_t>(px)]) / 255.0f;
                };
                const float field = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
                                    (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
                // On the outline the field equals kFieldEdge, so t is 0.5 and the smooth curve
                // gives half coverage.
                const float t = std::clamp((field - (kFieldEdge - soft)) / (2 * soft), 0.0f, 1.0f);
                Blend(x, y, quad.color, t * t * (3 - 2 * t));
            }
        }
    }
}
