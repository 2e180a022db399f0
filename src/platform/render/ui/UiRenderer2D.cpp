/*
 * Uploads a draw list's vertices and indices once, then walks its batches, binding each one's
 * texture and drawing its slice of the index buffer. The shader picks its path from values carried
 * in the vertices, so batches differ only in texture and index range. The constructor records the
 * attribute layout in a vertex array that Draw() binds again, so UiVertex, the attribute pointers
 * and the shader locations have to change together. Font atlases are brought up to date by
 * AtlasFor() just before the batch that samples them.
 */
#include "platform/render/ui/UiRenderer2D.h"

#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/Font.h"

#include <cstddef>

namespace {

// The vertex stage multiplies colour by alpha, which the blend function in Draw() depends on.
// uCanvasToClip holds the scale in xy and the offset in zw.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParams;
uniform vec4 uCanvasToClip;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    vShape = aShape;
    vParams = aParams;
    gl_Position = vec4(aPosition * uCanvasToClip.xy + uCanvasToClip.zw, 0.0, 1.0);
}
)";

// Coverage comes from distances (glyph field, rounded box) smoothed over one screen pixel, so edges
// stay soft at every canvas scale.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParams;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    float mode = vParams.z;
    if (mode > 1.5) {
        float field = texture(uTexture, vUv).r;
        float soft = max(fwidth(field) * 0.6, 1e-4);
        float fill = smoothstep(0.5 - soft, 0.5 + soft, field);
        float rim = vParams.y;
        if (rim > 0.0) {
            float edge = smoothstep(0.5 - rim - soft, 0.5 - rim + soft, field);
            color = vec4(mix(vec3(0.16, 0.1, 0.04) * color.a, color.rgb, fill), color.a) * edge;
        } else {
            color *= fill;
        }
    } else if (mode > 0.5) {
        color *= texture(uTexture, vUv);
    }
    float radius = vParams.x;
    float outline = vParams.y;
    if (mode < 1.5 && (radius > 0.0 || outline > 0.0)) {
        vec2 q = abs(vShape.xy) - vShape.zw + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        if (outline > 0.0) d = abs(d + outline * 0.5) - outline * 0.5;
        color *= clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
    }
    fragColor = color;
}
)";

}  // namespace

UiRenderer2D::UiRenderer2D(std::filesystem::path contentFolder)
    : program("ui2d", kVertexShader, kFragmentShader),
      vertexArray(MakeGlVertexArray()),
      indices(MakeGlBuffer()),
      textures(std::move(contentFolder)) {
    canvasToClip = program.Uniform("uCanvasToClip");
    // glUniform1i acts on the program in use, so Use() has to come first. Sampler 0 matches the
    // GL_TEXTURE0 unit that Draw() selects.
    program.Use();
    glUniform1i(program.Uniform("uTexture"), 0);

    // Each glVertexAttribPointer call stores the vertex buffer bound at that moment in this vertex
    // array, so both must be bound before the pointers are set.
    glBindVertexArray(vertexArray.Get());
    vertices.Upload(nullptr, 0);  // binds it for the attribute pointers
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, localX)));
    glEnableVertexAttribArray(4);
    // Four floats in a row from cornerRadius on. The fragment shader reads x as the radius, y as
    // the outline or glyph rim and z as the mode: above 1.5 a glyph field, above 0.5 a picture,
    // else plain colour.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, cornerRadius)));
    // The index buffer binding is part of the vertex array's state, so it is made before the array
    // is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Get());
    glBindVertexArray(0);
}

// Finds or creates the texture for this font id and sends new glyph rows if the atlas version has
// moved on. It leaves the texture bound on the active unit, which Draw() relies on.
GLuint UiRenderer2D::AtlasFor(const Font& font) {
    const FontAtlas& atlas = font.Atlas();
    AtlasTexture* entry = nullptr;
    for (AtlasTexture& candidate : atlases)
        if (candidate.fontId == font.Id()) entry = &candidate;
    if (!entry) {
        AtlasTexture created;
        created.fontId = font.Id();
        created.texture = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, created.texture.Get());
        // Storage for the full atlas, without pixels; the rows follow below. The size is fixed
        // here, so later uploads need an atlas of the same width and height.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter needs mipmaps, and with none uploaded the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        atlases.push_back(std::move(created));
        entry = &atlases.back();
    }
    glBindTexture(GL_TEXTURE_2D, entry->texture.Get());
    // While no row is in use the version is not recorded, so the first glyphs still trigger an
    // upload.
    if (entry->version != atlas.version && atlas.usedHeight > 0) {
        // Glyphs are only ever added, so re-sending the rows in use is enough; the atlas fills top down.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.usedHeight, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
        // The rows are one byte per pixel without padding, hence the alignment of 1 for the
        // upload: at 4, a width of 510 would be read as 512. The setting is shared by the whole
        // context, so the default goes back.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        entry->version = atlas.version;
    }
    return entry->texture.Get();
}

void UiRenderer2D::Draw(const DrawList2D& list, int pixelWidth, int pixelHeight) { Draw(list, {0, 0, pixelWidth, pixelHeight}); }

void UiRenderer2D::Draw(const DrawList2D& list, PixelRect viewport) {
    drawCalls = 0;
    // Leaving here touches no GL state, and DrawCalls() reports 0.
    if (list.Empty() || !program.Valid() || viewport.width <= 0 || viewport.height <= 0) return;
    const UiCanvas canvas = UiCanvas::ForDrawable(viewport.width, viewport.height);

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // every colour here is premultiplied

    program.Use();
    // Maps canvas to clip space and flips y. On a 1080x1920 viewport x 0 and 1080 become -1 and 1,
    // while y 0 becomes 1 (top) and 1920 becomes -1.
    glUniform4f(canvasToClip, 2 / canvas.width, -2 / canvas.height, -1, 1);
    glBindVertexArray(vertexArray.Get());
    const std::span<const UiVertex> vertexData = list.Vertices();
    vertices.Upload(vertexData.data(), vertexData.size_bytes());
    const std::span<const uint32_t> indexData = list.Indices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Get());
    // Grows with half as much again to spare and never shrinks: 6000 bytes allocate 9000, so a
    // later list of 8000 fits without a new allocation.
    if (indexData.size_bytes() > indexCapacity) {
        indexCapacity = indexData.size_bytes() + indexData.size_bytes() / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexData.size_bytes()), indexData.data());

    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& batch : list.Batches()) {
        if (batch.indexCount == 0) continue;
        GLuint texture = textures.White();
        switch (batch.texture.kind) {
            case UiTexture::Kind::None: break;
            case UiTexture::Kind::Picture: texture = textures.Get(list.PictureName(batch.texture.value)); break;
            case UiTexture::Kind::Handle: texture = batch.texture.value; break;
            case UiTexture::Kind::FontAtlas: texture = AtlasFor(*batch.texture.font); break;
        }
        // AtlasFor() has already bound its texture, so only the other kinds need it here.
        if (batch.texture.kind != UiTexture::Kind::FontAtlas) glBindTexture(GL_TEXTURE_2D, texture);
        // firstIndex counts indices but GL wants a byte offset into the bound buffer: index 6
        // starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++drawCalls;
    }
    // Unbound so that a later index buffer bind elsewhere cannot replace the one stored in this
    // vertex array.
    glBindVertexArray(0);
}
