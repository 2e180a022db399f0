#pragma once
#include "platform/render/ui/TextLayout.h"
#include "platform/render/ui/UiTypes.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Font;

// What a primitive samples.
struct UiTexture {
    enum class Kind : uint8_t { None, Picture, Handle, FontAtlas };
    Kind kind = Kind::None;    // None: plain colour
    uint32_t value = 0;        // Picture: index into the list's picture names; Handle: a GL texture name
    const Font* font = nullptr;  // FontAtlas

    // A texture made elsewhere, colours premultiplied by alpha like every texture here.
    static UiTexture FromHandle(uint32_t glTexture) { return {Kind::Handle, glTexture, nullptr}; }
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

// One vertex as the UI shader reads it.
struct UiVertex {
    float x = 0, y = 0;  // canvas pixels
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  // straight (not premultiplied) colour
    // The shape the fragment is clipped to: position from the shape's centre and its half size,
    // canvas pixels, so a fill keeps the full shape's rounded ends.
    float localX = 0, localY = 0, halfWidth = 0, halfHeight = 0;
    float cornerRadius = 0;
    float outline = 0;  // above 0: only a border this thick (rings)
    float mode = 0;     // UiVertex::kSolid, kImage or kGlyph
    float unused = 0;

    static constexpr float kSolid = 0;  // colour only; joins any batch
    static constexpr float kImage = 1;  // texture x colour
    static constexpr float kGlyph = 2;  // distance-field glyph, coverage x colour
};

// A run of indices drawn with one texture.
struct UiBatch {
    UiTexture texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

enum class UiFill : uint8_t {
    Whole,
    Horizontal,  // from the left edge, `amount` of the width
    Radial,      // clockwise from 12 o'clock, `amount` of the turn (swept over the unit square)
};

struct UiQuad {
    UiRect rect;
    Color color = Color::White();  // tint for pictures
    UiTexture texture;             // none: plain colour
    UiRect uv{0, 0, 1, 1};
    float cornerRadius = 0;
    float outline = 0;
    UiFill fill = UiFill::Whole;
    float fillAmount = 1;  // 0..1
};

// One frame's 2D primitives on the reference canvas, in painter's order, turned straight into
// vertices and texture batches. Clear() keeps every vector's storage (and the picture names seen),
// so rebuilding a steady HUD each frame does not allocate. Consecutive primitives on one texture
// share a batch; plain colour joins whatever batch is open, so panels, bars and text of one font
// cost one draw.
//
// A clip rectangle cuts every primitive added while it is set: rectangles and glyphs are cut with
// their pictures (the cut keeps the full shape's rounded corners), wedges and rings polygon by
// polygon. The renderer needs no scissor, so clipped and unclipped primitives still share batches.
class DrawList2D {
public:
    // Also drops the clip.
    void Clear();

    // Primitives added from now on are cut to `rect` (canvas pixels), until ClearClip().
    void SetClip(UiRect rect) {
        clip = rect;
        clipping = true;
    }
    void ClearClip() { clipping = false; }

    void Rectangle(UiRect rect, Color color, float cornerRadius = 0);
    void Image(UiRect rect, UiTexture texture, Color tint = Color::White(), UiRect uv = {0, 0, 1, 1});
    void Image(UiRect rect, std::string_view pictureName, Color tint = Color::White());
    // A bar filled from the left: `amount` of `rect` drawn, the picture cut (not squeezed) to match.
    void HorizontalFill(UiRect rect, float amount, Color color, UiTexture texture = {}, float cornerRadius = 0);
    // A count-down wedge: `amount` of a turn, clockwise from the top.
    void RadialFill(UiRect rect, float amount, Color color, UiTexture texture = {});
    // A circular ring `thickness` thick, filled clockwise from the top.
    void Ring(UiRect rect, float thickness, float amount, Color color);
    void Quad(const UiQuad& quad);
    // Lays `text` out in `box` (see LayoutText) and adds its glyphs and sprites. With `scale` it is
    // drawn that many times its size: laid out as in a box `scale` times smaller, then grown about
    // the box's corner, so pixel sizes in tags and glyph offsets grow with it.
    void Text(const Font& font, std::string_view text, UiRect box, const TextStyle& style, float scale = 1);

    // The texture for a content picture name, <content>/textures/<name>.png.
    UiTexture Picture(std::string_view name);
    std::string_view PictureName(uint32_t index) const { return pictureNames[index]; }

    std::span<const UiVertex> Vertices() const { return vertices; }
    std::span<const uint32_t> Indices() const { return indices; }
    std::span<const UiBatch> Batches() const { return batches; }
    bool Empty() const { return indices.empty(); }

private:
    void UseTexture(UiTexture texture, bool textured);
    uint32_t AddVertex(float x, float y, float u, float v, const UiQuad& quad, float mode);
    void AddRectangle(UiRect rect, UiRect uv, const UiQuad& quad, float mode);
    void AddRadial(const UiQuad& quad, float mode);
    void AddClippedTriangle(const Vec2 (&corners)[3], const UiQuad& quad, float mode);
    bool CutToClip(UiRect& rect, UiRect& uv) const;

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    bool openBatchTextured = false;  // false while the open batch holds only plain colour
    UiRect clip;
    bool clipping = false;
    TextLayout layout;               // scratch for Text
    std::vector<std::string> pictureNames;
    std::map<std::string, uint32_t, std::less<>> pictureIndex;
};
