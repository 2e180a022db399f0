#pragma once
#include "platform/PictureFrame.h"
#include "platform/render/GlObjects.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextureCache.h"
#include "platform/render/ui/UiTypes.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class DrawList2D;

// Draws a DrawList2D with OpenGL ES 3.0: one program for plain colour, pictures, distance-field
// glyphs, rounded corners and rings, and one draw per batch. The reference canvas is scaled to the
// drawable by UiCanvas (match width). Pictures are read through its own TextureCache, premultiplied
// like the 3D renderer's; font atlases are uploaded when a font has added glyphs.
//
// The GL context must be current while it is built, used and destroyed. Draw() sets the state it
// needs (blend, no depth, no culling, viewport) and leaves it so.
class UiRenderer2D {
public:
    explicit UiRenderer2D(std::filesystem::path contentFolder);

    void Draw(const DrawList2D& list, int pixelWidth, int pixelHeight);
    // Into a part of the drawable: `viewport` in GL's terms, origin at the bottom left.
    void Draw(const DrawList2D& list, PixelRect viewport);

    // Draw calls of the last Draw().
    int DrawCalls() const { return drawCalls; }
    bool Valid() const { return program.Valid(); }

private:
    struct AtlasTexture {
        uint64_t fontId = 0;
        uint64_t version = 0;
        GlTexture texture;
    };
    GLuint AtlasFor(const class Font& font);

    ShaderProgram program;
    GLint canvasToClip = -1;
    GlVertexArray vertexArray;
    StreamBuffer vertices;
    GlBuffer indices;
    std::size_t indexCapacity = 0;
    TextureCache textures;
    std::vector<AtlasTexture> atlases;
    int drawCalls = 0;
};
