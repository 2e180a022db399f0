/*
 * Turns the engine's scenes into one frame of GL draws. Render has the builder gather the frame,
 * clears the target, and passes the camera to DrawScene, which packs and uploads the frame's data
 * once, sets the shared uniforms and runs the passes. The passes share `frame`, `packed` and
 * `stream`: each finds its data at the upload's base plus an offset from `packed`, so packing and
 * writing must come first. Fixed GL state is set between passes rather than inside them, so a pass
 * relies on where DrawScene calls it.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderShaders.h"

#include <cstddef>

namespace {

// What shows when the scenes hold no camera.
constexpr Color kNoCameraColor{0.1f, 0.1f, 0.12f, 1};

ShaderProgram MakeProgram(const ShaderSource& source) { return ShaderProgram(source.name, source.vertex, source.fragment); }

void SetVec3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void SetRgb(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// Points `count` vec4 attributes, starting at `firstLocation`, at `buffer` + `offset`.
void PointVec4Attributes(GLuint buffer, GLuint firstLocation, GLuint count, std::size_t stride, std::size_t offset) {
    // glVertexAttribPointer records the buffer bound here into the current vertex array, so the
    // caller must bind its vertex array first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < count; ++i) {
        // Successive vec4s lie 16 bytes apart: with an offset of 64, the third attribute starts at
        // 64 + 2 * 16 = 96.
        glVertexAttribPointer(firstLocation + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset + i * 4 * sizeof(float)));
    }
}

// A vertex array with the shared corner buffer at location 0 and `instanceVec4s` instanced vec4s after it.
GlVertexArray MakeQuadArray(GLuint corners, GLuint instanceVec4s) {
    GlVertexArray array = MakeGlVertexArray();
    glBindVertexArray(array.Get());
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // A divisor of 1 advances these once per instance, while location 0 keeps advancing per
    // corner. Their pointers are left to the draw calls, because the data's place in the stream
    // changes.
    for (GLuint i = 1; i <= instanceVec4s; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return array;
}

void UseBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // The source factor is ONE because the shaders have already multiplied colour by alpha;
        // SRC_ALPHA would apply it twice and darken soft edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

}  // namespace

Renderer::Renderer(Engine& engine)
    : engine(engine),
      textures(engine.Content().Folder()),
      meshProgram(MakeProgram(MeshShaderSource())),
      quadProgram(MakeProgram(GroundQuadShaderSource())),
      particleProgram(MakeProgram(ParticleShaderSource())),
      lineProgram(MakeProgram(LineShaderSource())),
      corners(MakeGlBuffer()) {
    // The push order fixes the index DrawMeshes computes, primitive * kMeshDetailCount + detail:
    // primitive 3 in its coarse version is 3 * 2 + 1 = 7.
    for (int i = 0; i < kPrimitiveCount; ++i) {
        for (int detail = 0; detail < kMeshDetailCount; ++detail) {
            meshes.push_back(std::make_unique<GpuMesh>(BuildPrimitiveMesh(static_cast<Primitive>(i), static_cast<MeshDetail>(detail))));
        }
    }
    // A triangle strip: bottom left, bottom right, top left, top right.
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, corners.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // The counts match the vec4 inputs after the corner in each vertex shader, four for ground
    // quads and three for particles.
    quadArray = MakeQuadArray(corners.Get(), 4);
    particleArray = MakeQuadArray(corners.Get(), 3);

    // Line vertices are complete in the stream, so this array has no corner buffer and no
    // divisors.
    lineArray = MakeGlVertexArray();
    glBindVertexArray(lineArray.Get());
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glBindVertexArray(0);
}

Renderer::~Renderer() = default;

void Renderer::SetOverlay(std::function<void(PixelRect)> value) { overlay = std::move(value); }

void Renderer::Render(int width, int height) { Render(width, height, {0, 0, width, height}); }

void Renderer::Render(int width, int height, PixelRect picture) {
    builder.Build(engine, frame);
    // Passes that return early then report zero instead of the last frame's counts.
    stats = {};
    // Flips the top-left origin to GL's bottom-left one: in a drawable 1080 high, a picture at y
    // 100 and 800 high starts at 1080 - 100 - 800 = 180.
    const PixelRect viewport{picture.x, height - picture.y - picture.height, picture.width, picture.height};
    // glClear obeys the scissor and the write masks, and the last overlay may have left them in
    // any state, so they are reset before clearing.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const bool banded = viewport != PixelRect{0, 0, width, height};
    // The whole drawable is cleared to black first. The scissor then limits the second clear to
    // the picture, since glClear ignores the viewport, and stays on through the scene and the
    // overlay.
    if (banded) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    const Color clear = frame.camera ? frame.camera->clearColor : kNoCameraColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // An empty picture is skipped, which also avoids dividing by a zero height. The aspect must be
    // set before DrawScene asks for the projection.
    if (frame.camera && picture.width > 0 && picture.height > 0) {
        frame.camera->aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
        DrawScene(*frame.camera);
    }

    // Unbinding keeps the overlay's attribute calls from altering this renderer's vertex arrays.
    // Depth writes come back on because the blended passes turned them off.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    if (overlay) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        overlay(viewport);
    }
    // Left off so that later clears and blits, such as a RenderTarget resolve, cover the whole
    // framebuffer.
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::DrawScene(Camera& camera) {
    const Mat4 viewProjection = camera.ViewProjectionMatrix();
    const Transform& eye = camera.GetTransform();
    const Vec3 eyePosition = eye.Position();
    const Vec3 eyeRight = eye.Right();
    const Vec3 eyeUp = eye.Up();

    packed.Pack(frame);
    const std::size_t base = stream.Write(packed.Bytes().data(), packed.Bytes().size());

    // Uniforms belong to a program and persist, so the passes can switch programs without setting
    // these again. Not every shader declares all five names; GL ignores a set to location -1, its
    // answer for a name the program lacks.
    for (const ShaderProgram* program : {&meshProgram, &quadProgram, &particleProgram, &lineProgram}) {
        if (!program->Valid()) continue;
        program->Use();
        glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
        SetVec3(program->Uniform("uCameraPosition"), eyePosition);
        SetVec3(program->Uniform("uCameraRight"), eyeRight);
        SetVec3(program->Uniform("uCameraUp"), eyeUp);
        glUniform1i(program->Uniform("uTexture"), 0);
    }
    if (meshProgram.Valid()) {
        meshProgram.Use();
        // `lighting` can be changed from outside to any length of vector, while the shader's dot
        // product needs a unit one.
        SetVec3(meshProgram.Uniform("uToSun"), lighting.toSun.Normalized());
        SetRgb(meshProgram.Uniform("uSunColor"), lighting.sunColor);
        SetRgb(meshProgram.Uniform("uSkyColor"), lighting.skyColor);
        SetRgb(meshProgram.Uniform("uGroundColor"), lighting.groundColor);
        glUniform1f(meshProgram.Uniform("uRim"), lighting.rim);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes are wound clockwise seen from outside (see PrimitiveMesh.h and Matrix.h).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Opaque meshes go first and write depth, so the later passes are hidden behind them.
    glEnable(GL_CULL_FACE);
    UseBlending(false);
    glDepthMask(GL_TRUE);
    DrawMeshes(false, base);

    // Blended passes test depth without writing it, so see-through things never cut holes in each
    // other and draw order alone decides what lies on top. Culling is off because quads and
    // ribbons may show either side.
    glDisable(GL_CULL_FACE);
    UseBlending(true);
    glDepthMask(GL_FALSE);
    DrawShadows(base);
    DrawDecals(base);
    // Culling returns for see-through meshes, or their far inner faces would blend through the
    // near ones.
    glEnable(GL_CULL_FACE);
    DrawMeshes(true, base);
    glDisable(GL_CULL_FACE);
    DrawParticles(base);
    DrawLines(base);
    // Must follow the last draw that reads this frame's block.
    stream.EndFrame();
}

void Renderer::DrawMeshes(bool blended, std::size_t base) {
    if (!meshProgram.Valid()) return;
    meshProgram.Use();
    for (std::size_t i = 0; i < frame.meshBatches.size(); ++i) {
        const MeshBatch& batch = frame.meshBatches[i];
        // Batches of the other blend mode are skipped, not removed, so `i` still matches the index
        // MeshBatchOffset expects.
        if (batch.instances.empty() || batch.blended != blended) continue;
        glBindTexture(GL_TEXTURE_2D, textures.Get(batch.texture));
        const GpuMesh& mesh = *meshes[static_cast<std::size_t>(batch.mesh) * kMeshDetailCount + static_cast<std::size_t>(batch.detail)];
        mesh.BindInstances(stream.Get(), base + packed.MeshBatchOffset(i), sizeof(MeshInstance));
        mesh.DrawInstanced(static_cast<int>(batch.instances.size()));
        ++stats.drawCalls;
        stats.meshInstances += batch.instances.size();
    }
}

void Renderer::DrawShadows(std::size_t base) {
    if (frame.shadows.empty() || !quadProgram.Valid()) return;
    quadProgram.Use();
    // Shadows share the decals' program, which samples a texture for shapes below 0.5, but have
    // none of their own, so one common texture serves the pass.
    glBindTexture(GL_TEXTURE_2D, textures.White());
    glBindVertexArray(quadArray.Get());
    PointVec4Attributes(stream.Get(), 1, 4, sizeof(GroundQuad), base + packed.ShadowOffset());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.shadows.size()));
    ++stats.drawCalls;
    stats.shadows = frame.shadows.size();
}

void Renderer::DrawDecals(std::size_t base) {
    if (!quadProgram.Valid()) return;
    quadProgram.Use();
    glBindVertexArray(quadArray.Get());
    for (std::size_t i = 0; i < frame.decalBatches.size(); ++i) {
        const DecalBatch& batch = frame.decalBatches[i];
        if (batch.quads.empty()) continue;
        glBindTexture(GL_TEXTURE_2D, textures.Get(batch.texture));
        // OpenGL ES 3.0 has no base-instance draw, so the attribute pointers move to each batch's
        // data instead.
        PointVec4Attributes(stream.Get(), 1, 4, sizeof(GroundQuad), base + packed.DecalBatchOffset(i));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.quads.size()));
        ++stats.drawCalls;
        stats.decals += batch.quads.size();
    }
}

void Renderer::DrawParticles(std::size_t base) {
    if (frame.particles.empty() || !particleProgram.Valid()) return;
    particleProgram.Use();
    glBindVertexArray(particleArray.Get());
    PointVec4Attributes(stream.Get(), 1, 3, sizeof(ParticleInstance), base + packed.ParticleOffset());
    // Four strip corners are drawn per instance, and the vertex shader makes each a dot or a
    // streak, so both kinds fit in one draw.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.particles.size()));
    ++stats.drawCalls;
    stats.particles = frame.particles.size();
}

void Renderer::DrawLines(std::size_t base) {
    if (frame.lineVertices.empty() || !lineProgram.Valid()) return;
    lineProgram.Use();
    glBindVertexArray(lineArray.Get());
    // Starts at location 0, unlike the instanced passes, because there is no corner attribute
    // ahead of the data.
    PointVec4Attributes(stream.Get(), 0, 3, sizeof(LineVertex), base + packed.LineOffset());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.lineVertices.size()));
    ++stats.drawCalls;
    // A segment is two triangles, six vertices: 18 vertices count as 3 segments.
    stats.lineSegments = frame.lineVertices.size() / 6;
}
