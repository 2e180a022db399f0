/*
 * Turns UI primitives into one vertex list, one index list and a run of texture batches. The shape
 * helpers fill in a UiQuad and hand it to Quad(), which rejects what is invisible, cuts to the
 * clip, picks the batch through UseTexture() and then adds the geometry. That order matters: the
 * geometry methods add their indices to the last batch, so it must be open first. Picture names
 * outlive Clear(), while the geometry, batches and clip do not.
 */
#include "platform/render/ui/DrawList2D.h"

#include "platform/render/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float channel) { return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Where a ray from the centre of the unit square [-1, 1]^2 meets its edge, at `turns` clockwise from
// the top (y down).
Vec2 SquareEdge(float turns) {
    const float angle = turns * 6.28318530718f;
    const float x = std::sin(angle), y = -std::cos(angle);
    // The larger of the two is at least about 0.707, so the division is never by zero; it pushes
    // that coordinate to 1 or -1. An eighth of a turn gives (0.707, -0.707), which becomes the top
    // right corner (1, -1).
    const float reach = std::max(std::abs(x), std::abs(y));
    return {x / reach, y / reach};
}

// Every primitive maps its picture linearly over its rectangle, so a cut point's uv follows from
// its position alone.
Vec2 UvAt(const UiQuad& quad, Vec2 point) {
    // Divides by the rectangle's size, which Quad() has already checked to be above zero.
    return {quad.uv.x + (point.x - quad.rect.x) / quad.rect.width * quad.uv.width,
            quad.uv.y + (point.y - quad.rect.y) / quad.rect.height * quad.uv.height};
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlaps(UiRect a, UiRect b) { return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom(); }

bool Inside(UiRect inner, UiRect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

}  // namespace

// The picture index stays, so a UiTexture obtained from Picture() in an earlier frame still names
// the same picture.
void DrawList2D::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    openBatchTextured = false;
    clipping = false;
}

UiTexture DrawList2D::Picture(std::string_view name) {
    if (const auto it = pictureIndex.find(name); it != pictureIndex.end()) return {UiTexture::Kind::Picture, it->second, nullptr};
    const auto index = static_cast<uint32_t>(pictureNames.size());
    pictureNames.emplace_back(name);
    pictureIndex.emplace(std::string(name), index);
    return {UiTexture::Kind::Picture, index, nullptr};
}

// Makes sure the last batch can take the next primitive; call it before adding indices, since a
// new batch starts at the current index count. A batch holding only plain colour adopts the first
// texture that arrives. Panel, glyph, panel on one font is one batch of 18 indices; a picture
// after that opens a second batch at index 18.
void DrawList2D::UseTexture(UiTexture texture, bool textured) {
    const auto start = static_cast<uint32_t>(indices.size());
    if (batches.empty()) {
        batches.push_back({texture, start, 0});
        openBatchTextured = textured;
        return;
    }
    UiBatch& open = batches.back();
    if (!textured) return;  // plain colour ignores the texture
    if (!openBatchTextured) {
        open.texture = texture;
        openBatchTextured = true;
        return;
    }
    if (open.texture == texture) return;
    // openBatchTextured is already true here and stays right for the new batch.
    batches.push_back({texture, start, 0});
}

uint32_t DrawList2D::AddVertex(float x, float y, float u, float v, const UiQuad& quad, float mode) {
    const Vec2 centre = quad.rect.Centre();
    UiVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    vertex.r = Byte(quad.color.r);
    vertex.g = Byte(quad.color.g);
    vertex.b = Byte(quad.color.b);
    vertex.a = Byte(quad.color.a);
    // The local position and half size come from the whole quad, not from the cut rectangle, so
    // all vertices of one primitive describe the same shape.
    vertex.localX = x - centre.x;
    vertex.localY = y - centre.y;
    vertex.halfWidth = quad.rect.width * 0.5f;
    vertex.halfHeight = quad.rect.height * 0.5f;
    // Limited to half the shorter side: a 100 x 20 bar asking for radius 30 gets 10.
    vertex.cornerRadius = std::min(quad.cornerRadius, std::min(vertex.halfWidth, vertex.halfHeight));
    vertex.outline = quad.outline;
    vertex.mode = mode;
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void DrawList2D::AddRectangle(UiRect rect, UiRect uv, const UiQuad& quad, float mode) {
    const uint32_t a = AddVertex(rect.x, rect.y, uv.x, uv.y, quad, mode);
    const uint32_t b = AddVertex(rect.Right(), rect.y, uv.Right(), uv.y, quad, mode);
    const uint32_t c = AddVertex(rect.Right(), rect.Bottom(), uv.Right(), uv.Bottom(), quad, mode);
    const uint32_t d = AddVertex(rect.x, rect.Bottom(), uv.x, uv.Bottom(), quad, mode);
    // Two triangles sharing the diagonal from a to c.
    indices.insert(indices.end(), {a, b, c, a, c, d});
    batches.back().indexCount += 6;
}

// Shrinks both rectangles to the part inside the clip, or returns false and leaves them untouched
// when nothing remains.
bool DrawList2D::CutToClip(UiRect& rect, UiRect& uv) const {
    if (!clipping) return true;
    const float left = std::max(rect.x, clip.x), top = std::max(rect.y, clip.y);
    const float right = std::min(rect.Right(), clip.Right()), bottom = std::min(rect.Bottom(), clip.Bottom());
    if (right <= left || bottom <= top) return false;
    // Taken before `rect` is overwritten. With x 0, width 100, uv 0 to 1 and a clip from 25 to 50,
    // the cut uv starts at 0.25 and is 0.25 wide.
    const float uPerX = uv.width / rect.width, vPerY = uv.height / rect.height;
    uv = {uv.x + (left - rect.x) * uPerX, uv.y + (top - rect.y) * vPerY, (right - left) * uPerX, (bottom - top) * vPerY};
    rect = {left, top, right - left, bottom - top};
    return true;
}

// A fan from the centre through the rectangle's edge, with a spoke at each corner it passes so
// the wedge stays straight-edged.
void DrawList2D::AddRadial(const UiQuad& quad, float mode) {
    const float end = std::clamp(quad.fillAmount, 0.0f, 1.0f);
    const Vec2 centre = quad.rect.Centre();
    const Vec2 half{quad.rect.width * 0.5f, quad.rect.height * 0.5f};
    const auto pointAt = [&](Vec2 unit) { return Vec2{centre.x + unit.x * half.x, centre.y + unit.y * half.y}; };
    const auto vertexAt = [&](Vec2 point) {
        const Vec2 uv = UvAt(quad, point);
        return AddVertex(point.x, point.y, uv.x, uv.y, quad, mode);
    };
    // Only a wedge crossing the clip's edge is cut; the rest keep their shared spokes.
    const bool cut = clipping && !Inside(quad.rect, clip);
    // Zero turns is the middle of the top edge, where the sweep starts.
    Vec2 previousPoint = pointAt(SquareEdge(0));
    uint32_t hub = 0, previous = 0;
    if (!cut) {
        hub = vertexAt(centre);
        previous = vertexAt(previousPoint);
    }
    // Walks the edge in eighths and stops at the fill amount. For 0.3 the spokes are at 0.125,
    // 0.25 and 0.3, giving three triangles; a full turn gives eight.
    for (int eighth = 1; eighth <= 8; ++eighth) {
        const float turns = std::min(static_cast<float>(eighth) / 8, end);
        // Corners sit at odd eighths; the even ones are edge midpoints, kept so each spoke is short.
        const Vec2 nextPoint = pointAt(SquareEdge(turns));
        if (cut) {
            // Each cut triangle brings its own vertices, because its corners may have moved or
            // multiplied.
            AddClippedTriangle({centre, previousPoint, nextPoint}, quad, mode);
        } else {
            const uint32_t next = vertexAt(nextPoint);
            indices.insert(indices.end(), {hub, previous, next});
            batches.back().indexCount += 3;
            previous = next;
        }
        previousPoint = nextPoint;
        if (turns >= end) break;
    }
}

// Cuts the triangle by one clip edge after another, each pass working on the polygon the previous
// one left. Cutting a convex shape by a straight line keeps it convex, which the fan at the end
// relies on.
void DrawList2D::AddClippedTriangle(const Vec2 (&corners)[3], const UiQuad& quad, float mode) {
    // Each of the four edges adds at most one corner: seven at most.
    Vec2 polygon[8] = {corners[0], corners[1], corners[2]};
    Vec2 kept[8];
    int count = 3;
    // Keeps the part where `distance` is not negative.
    const auto cutBy = [&](auto distance) {
        int keptCount = 0;
        for (int i = 0; i < count; ++i) {
            const Vec2 a = polygon[i], b = polygon[(i + 1) % count];
            const float da = distance(a), db = distance(b);
            if (da >= 0) kept[keptCount++] = a;
            // The signs differ, so da - db is not zero. With da = 10 and db = -30 the crossing
            // lies 10 / 40 = 0.25 of the way from a to b. A corner exactly on the line next to an
            // outside one is kept twice, which adds only a triangle without area.
            if ((da >= 0) != (db >= 0)) kept[keptCount++] = a + (b - a) * (da / (da - db));
        }
        std::copy(kept, kept + keptCount, polygon);
        count = keptCount;
    };
    cutBy([&](Vec2 p) { return p.x - clip.x; });
    cutBy([&](Vec2 p) { return clip.Right() - p.x; });
    cutBy([&](Vec2 p) { return p.y - clip.y; });
    cutBy([&](Vec2 p) { return clip.Bottom() - p.y; });
    // Nothing with an area is left. An empty polygon passes through the remaining cuts unharmed,
    // as their loops do not run.
    if (count < 3) return;

    const auto vertexAt = [&](Vec2 point) {
        const Vec2 uv = UvAt(quad, point);
        return AddVertex(point.x, point.y, uv.x, uv.y, quad, mode);
    };
    // A fan from the first corner: n corners make n - 2 triangles, so seven make five.
    const uint32_t first = vertexAt(polygon[0]);
    uint32_t previous = vertexAt(polygon[1]);
    for (int i = 2; i < count; ++i) {
        const uint32_t next = vertexAt(polygon[i]);
        indices.insert(indices.end(), {first, previous, next});
        batches.back().indexCount += 3;
        previous = next;
    }
}

void DrawList2D::Quad(const UiQuad& quad) {
    if (quad.rect.width <= 0 || quad.rect.height <= 0 || quad.color.a <= 0) return;
    const bool textured = quad.texture.kind != UiTexture::Kind::None;
    // Picture and Handle textures share the image mode; only the font atlas is read as glyphs.
    const float mode = !textured ? UiVertex::kSolid
                       : quad.texture.kind == UiTexture::Kind::FontAtlas ? UiVertex::kGlyph
                                                                          : UiVertex::kImage;
    switch (quad.fill) {
        case UiFill::Whole: {
            UiRect rect = quad.rect;
            UiRect uv = quad.uv;
            // Cut before the batch is chosen, so a primitive wholly outside the clip opens no
            // batch.
            if (!CutToClip(rect, uv)) return;
            UseTexture(quad.texture, textured);
            AddRectangle(rect, uv, quad, mode);
            break;
        }
        case UiFill::Horizontal: {
            const float amount = std::clamp(quad.fillAmount, 0.0f, 1.0f);
            if (amount <= 0) return;
            UiRect rect = quad.rect;
            UiRect uv = quad.uv;
            // Rectangle and uv shrink by the same factor: a 200 pixel bar at 0.25 draws 50 pixels
            // and the left quarter of its picture. `quad` keeps the full size, from which
            // AddVertex() takes the rounded shape.
            rect.width *= amount;
            uv.width *= amount;
            if (!CutToClip(rect, uv)) return;
            UseTexture(quad.texture, textured);
            AddRectangle(rect, uv, quad, mode);
            break;
        }
        case UiFill::Radial:
            if (quad.fillAmount <= 0) return;
            // Only a quick rejection; a partly visible wedge is cut triangle by triangle in
            // AddRadial().
            if (clipping && !Overlaps(quad.rect, clip)) return;
            UseTexture(quad.texture, textured);
            AddRadial(quad, mode);
            break;
    }
}

void DrawList2D::Rectangle(UiRect rect, Color color, float cornerRadius) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    quad.cornerRadius = cornerRadius;
    Quad(quad);
}

void DrawList2D::Image(UiRect rect, UiTexture texture, Color tint, UiRect uv) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = tint;
    quad.texture = texture;
    quad.uv = uv;
    Quad(quad);
}

void DrawList2D::Image(UiRect rect, std::string_view pictureName, Color tint) { Image(rect, Picture(pictureName), tint); }

void DrawList2D::HorizontalFill(UiRect rect, float amount, Color color, UiTexture texture, float cornerRadius) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    quad.texture = texture;
    quad.cornerRadius = cornerRadius;
    quad.fill = UiFill::Horizontal;
    quad.fillAmount = amount;
    Quad(quad);
}

void DrawList2D::RadialFill(UiRect rect, float amount, Color color, UiTexture texture) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    quad.texture = texture;
    quad.fill = UiFill::Radial;
    quad.fillAmount = amount;
    Quad(quad);
}

void DrawList2D::Ring(UiRect rect, float thickness, float amount, Color color) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    // Half the shorter side rounds a square into a circle. The fan still covers the rectangle up
    // to the fill amount; the radius and outline carried by the vertices reduce it to a ring.
    quad.cornerRadius = std::min(rect.width, rect.height) * 0.5f;
    quad.outline = thickness;
    quad.fill = UiFill::Radial;
    quad.fillAmount = amount;
    Quad(quad);
}

void DrawList2D::Text(const Font& font, std::string_view text, UiRect box, const TextStyle& style, float scale) {
    // Also guards the divisions by `scale` below.
    if (scale <= 0) return;
    LayoutText(font, text, {box.x, box.y, box.width / scale, box.height / scale}, style, layout);
    for (const TextQuad& glyph : layout.quads) {
        UiQuad quad;
        // Grows position and size about the box's corner: with the box at x 100 and scale 2, a
        // glyph at x 110 and 8 wide lands at 120, 16 wide.
        quad.rect = {box.x + (glyph.rect.x - box.x) * scale, box.y + (glyph.rect.y - box.y) * scale, glyph.rect.width * scale,
                     glyph.rect.height * scale};
        quad.uv = glyph.uv;
        quad.color = glyph.color;
        // A glyph that names a picture is an inline sprite, drawn as an image without the text's
        // outline.
        quad.texture = glyph.picture.empty() ? UiTexture{UiTexture::Kind::FontAtlas, 0, &font} : Picture(glyph.picture);
        quad.outline = glyph.picture.empty() ? style.outline : 0;
        Quad(quad);
    }
}
