/*
 * Measures what drawing a crowded level costs, in three steps: gathering the frame data alone, the
 * game renderer's whole frame, and a stripped-down drawing of the same kind of crowd as a lower
 * bound. The two drawing benchmarks share one loop, which steps the level untimed, then draws
 * offscreen through either of two interchangeable classes offering Draw, DrawCalls and
 * MeshInstances. The lower-bound class does its gathering and packing once in its constructor, so
 * its Draw only uploads and issues GL calls. Heap blocks and page faults are counted around the
 * drawing alone.
 */
#include "CrowdedLevel.h"
#include "MallocCounter.h"

#include "platform/Window.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextureCache.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Faults served without disk access, counted since the process began and over all its threads, so
// the work of a software rasteriser's threads is included. Only differences between two readings
// are meaningful.
long long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Heap blocks and fresh pages the drawing costs, the GL driver's included, per frame drawn: a
// software rasteriser that frees its memory after each frame pays for faulting it in again.
class DrawingCost {
public:
    // Start subtracts the running totals and Stop adds them, so what happens between a Stop and
    // the next Start cancels out. Readings of 1000 and 1040, then 1100 and 1150, leave 40 + 50 =
    // 90 blocks over 2 frames, or 45 a frame. The calls must come in pairs, or a raw total stays
    // in the sum.
    void Start() {
        blocks -= MallocCounter::Blocks();
        faults -= MinorPageFaults();
    }
    void Stop() {
        blocks += MallocCounter::Blocks();
        faults += MinorPageFaults();
        ++frames;
    }
    void Report(benchmark::State& state) const {
        // With no frame drawn there is nothing to divide by, so the counters are left out.
        if (frames == 0) return;
        state.counters["allocs_per_frame"] = static_cast<double>(blocks) / static_cast<double>(frames);
        state.counters["page_faults_per_frame"] = static_cast<double>(faults) / static_cast<double>(frames);
    }

private:
    long long blocks = 0;
    long long faults = 0;
    long long frames = 0;
};

// Gathering the frame from the scenes: the walk, the poses and the instance lists. No GPU needed.
void BM_BuildFrame(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)), "render", 180);
    FrameBuilder builder;
    FrameData frame;
    for (auto _ : state) {
        state.PauseTiming();
        // The simulation moves on between builds so that each one gathers a changed crowd, but its
        // cost stays out of the timing.
        level.Frame();
        state.ResumeTiming();
        builder.Build(level.GetEngine(), frame);
        benchmark::DoNotOptimize(frame.meshBatches.data());
    }
    // These describe the last frame built, not an average over the run.
    state.counters["draw_calls"] = frame.DrawCalls();
    state.counters["mesh_instances"] = static_cast<double>(frame.MeshInstanceCount());
}
BENCHMARK(BM_BuildFrame)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

// Draws BM_RenderFrame's frames through the game's renderer.
class RendererFrame {
public:
    explicit RendererFrame(Engine& engine) : renderer(engine) {}

    void Draw() { renderer.Render(kWidth, kHeight); }
    int DrawCalls() const { return renderer.Stats().drawCalls; }
    std::size_t MeshInstances() const { return renderer.Stats().meshInstances; }

private:
    Renderer renderer;
};

// The least GL work a frame of this crowd can cost: the instances the renderer draws, with the
// same programs and meshes, in the fewest draws OpenGL ES 3.0 allows (one per mesh shape and
// detail, as there is no base instance or multi-draw; one for every ground quad, decals and shadows
// alike; one for particles; one for lines), all from one upload of data packed in advance, with
// every uniform and state set once. Nothing is gathered, sorted or textured.
class FloorFrame {
public:
    // Needs a current GL context, since the members create programs and buffers. Pack has to run
    // before the rest of the body: it fills the bytes whose size the buffer takes, and sets the
    // offsets that the vertex arrays store.
    explicit FloorFrame(Engine& engine)
        : meshProgram(Make(MeshShaderSource())), quadProgram(Make(GroundQuadShaderSource())),
          particleProgram(Make(ParticleShaderSource())), lineProgram(Make(LineShaderSource())), textures("."),
          buffer(MakeGlBuffer()), cornerBuffer(MakeGlBuffer()) {
        FrameBuilder builder;
        FrameData frame;
        builder.Build(engine, frame);
        Pack(frame);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
        // Reserves the size without contents; Draw sends the bytes each frame, so the upload is
        // part of the measured cost.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), nullptr, GL_STREAM_DRAW);
        // Ordered for a triangle strip: the first three corners make one triangle, the last three
        // the other.
        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer.Get());
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        quadArray = InstancedQuads(4, sizeof(GroundQuad), quadOffset);
        particleArray = InstancedQuads(3, sizeof(ParticleInstance), particleOffset);
        lineArray = MakeGlVertexArray();
        glBindVertexArray(lineArray.Get());
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(i);
            // The pointer call records the buffer bound at that moment, so the array keeps using
            // it later. No divisor is set, because lines advance per vertex rather than per
            // instance.
            glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), Offset(lineOffset + i * 16));
        }
        glBindVertexArray(0);
        if (frame.camera) SetUniforms(*frame.camera);
    }

    void Draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.5f, 0.6f, 0.7f, 1);
        // Clearing depth obeys the depth mask, so this relies on Draw turning the mask back on at
        // its end; otherwise the next frame would keep the old depths.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
        glBindTexture(GL_TEXTURE_2D, textures.White());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        meshProgram.Use();
        for (const MeshDraw& draw : meshDraws) {
            // With no base instance to pass to the draw call, each shape reaches its own run of
            // instances by a byte offset into the shared buffer.
            draw.mesh->BindInstances(buffer.Get(), draw.offset, sizeof(MeshInstance));
            draw.mesh->DrawInstanced(draw.count);
        }
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The source colour is added as it is and the background is scaled by one minus alpha,
        // which is blending for premultiplied colours. Depth is still tested against the meshes
        // drawn before, but not written, so overlapping transparent pieces do not cut each other
        // out.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawQuads(quadProgram, quadArray, quadCount);
        DrawQuads(particleProgram, particleArray, particleCount);
        if (lineCount > 0) {
            lineProgram.Use();
            glBindVertexArray(lineArray.Get());
            glDrawArrays(GL_TRIANGLES, 0, lineCount);
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }
    // Each comparison adds 0 or 1: 12 mesh shapes with quads and particles but no lines give 14.
    int DrawCalls() const { return static_cast<int>(meshDraws.size()) + (quadCount > 0) + (particleCount > 0) + (lineCount > 0); }
    std::size_t MeshInstances() const { return meshInstances; }

private:
    struct MeshDraw {
        std::unique_ptr<GpuMesh> mesh;
        std::size_t offset;
        GLsizei count;
    };

    static ShaderProgram Make(const ShaderSource& source) { return ShaderProgram(source.name, source.vertex, source.fragment); }
    static const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

    // Copies the items to the end of the packed bytes and returns the byte offset where they
    // begin. An empty list adds nothing and still gets a valid offset; the copy is skipped then
    // because data() may be null. The raw copy requires T to be trivially copyable.
    template <typename T>
    std::size_t Append(const std::vector<T>& items) {
        const std::size_t at = bytes.size();
        bytes.resize(at + items.size() * sizeof(T));
        if (!items.empty()) std::memcpy(bytes.data() + at, items.data(), items.size() * sizeof(T));
        return at;
    }

    void Pack(const FrameData& frame) {
        // Batches that differ in something other than shape and detail are merged: three batches
        // of 40, 10 and 5 instances of one shape become a single draw of 55.
        std::map<std::pair<Primitive, MeshDetail>, std::vector<MeshInstance>> byShape;
        for (const MeshBatch& batch : frame.meshBatches) {
            auto& into = byShape[{batch.mesh, batch.detail}];
            into.insert(into.end(), batch.instances.begin(), batch.instances.end());
        }
        for (auto& [shape, instances] : byShape) {
            if (instances.empty()) continue;
            meshDraws.push_back({std::make_unique<GpuMesh>(BuildPrimitiveMesh(shape.first, shape.second)), Append(instances),
                                 static_cast<GLsizei>(instances.size())});
            meshInstances += instances.size();
        }
        // Shadows go first and decals follow in the same list, so one draw covers both and keeps
        // that order.
        std::vector<GroundQuad> quads = frame.shadows;
        for (const DecalBatch& batch : frame.decalBatches) quads.insert(quads.end(), batch.quads.begin(), batch.quads.end());
        quadCount = static_cast<GLsizei>(quads.size());
        quadOffset = Append(quads);
        particleCount = static_cast<GLsizei>(frame.particles.size());
        particleOffset = Append(frame.particles);
        lineCount = static_cast<GLsizei>(frame.lineVertices.size());
        lineOffset = Append(frame.lineVertices);
    }

    // Attribute 0 walks the four shared corners per vertex, while attributes 1 to vec4s advance
    // once per instance. Each takes 16 bytes, so with an offset of 6400, attribute 3 starts at
    // 6432. The layout must match the struct behind the stride.
    GlVertexArray InstancedQuads(GLuint vec4s, std::size_t stride, std::size_t offset) const {
        GlVertexArray array = MakeGlVertexArray();
        glBindVertexArray(array.Get());
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer.Get());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
        for (GLuint i = 1; i <= vec4s; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
            glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), Offset(offset + (i - 1) * 16));
        }
        glBindVertexArray(0);
        return array;
    }

    static void DrawQuads(const ShaderProgram& program, const GlVertexArray& array, GLsizei count) {
        if (count == 0) return;
        program.Use();
        glBindVertexArray(array.Get());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    }

    void SetUniforms(Camera& camera) {
        // Set before the matrix is asked for, so the projection can fit the 540 by 960 picture:
        // 540 / 960 = 0.5625. This changes the scene's own camera.
        camera.aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        const Mat4 viewProjection = camera.ViewProjectionMatrix();
        const Transform& eye = camera.GetTransform();
        const Vec3 p = eye.Position(), r = eye.Right(), u = eye.Up();
        // Uniform values belong to the program and outlast a switch to another, so setting them
        // once here serves all later draws. The calls act on the program in use, hence Use first.
        for (const ShaderProgram* program : {&meshProgram, &quadProgram, &particleProgram, &lineProgram}) {
            program->Use();
            glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
            glUniform3f(program->Uniform("uCameraPosition"), p.x, p.y, p.z);
            glUniform3f(program->Uniform("uCameraRight"), r.x, r.y, r.z);
            glUniform3f(program->Uniform("uCameraUp"), u.x, u.y, u.z);
            glUniform1i(program->Uniform("uTexture"), 0);
        }
        const Lighting light;
        meshProgram.Use();
        glUniform3f(meshProgram.Uniform("uToSun"), light.toSun.x, light.toSun.y, light.toSun.z);
        glUniform3f(meshProgram.Uniform("uSunColor"), light.sunColor.r, light.sunColor.g, light.sunColor.b);
        glUniform3f(meshProgram.Uniform("uSkyColor"), light.skyColor.r, light.skyColor.g, light.skyColor.b);
        glUniform3f(meshProgram.Uniform("uGroundColor"), light.groundColor.r, light.groundColor.g, light.groundColor.b);
        glUniform1f(meshProgram.Uniform("uRim"), light.rim);
    }

    ShaderProgram meshProgram, quadProgram, particleProgram, lineProgram;
    TextureCache textures;
    // Kept after construction, as Draw uploads it again each frame.
    std::vector<std::byte> bytes;
    GlBuffer buffer, cornerBuffer;
    std::vector<MeshDraw> meshDraws;
    std::size_t meshInstances = 0;
    GlVertexArray quadArray, particleArray, lineArray;
    std::size_t quadOffset = 0, particleOffset = 0, lineOffset = 0;
    GLsizei quadCount = 0, particleCount = 0, lineCount = 0;
};

// A frame of the crowded level drawn into a 540 x 960 offscreen picture, waiting for the GPU to
// finish so frames cannot pile up. On a software rasteriser the GPU's own work is CPU time on
// other threads, and vertex shading runs on this one. The level steps between frames, untimed.
template <typename Drawing>
void MeasureDrawing(benchmark::State& state) {
    std::string error;
    // The window comes first because the target and the drawing need its context. Locals are
    // destroyed in reverse order, so their GL objects go while the window still exists.
    std::unique_ptr<Window> window = Window::OpenOffscreen(kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    CrowdedLevel level(static_cast<int>(state.range(0)), "render", 180);
    RenderTarget target(kWidth, kHeight);
    // Built after the level has warmed up. FloorFrame takes its snapshot here, so the level's
    // later steps do not change what it draws.
    Drawing drawing(level.GetEngine());
    DrawingCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        state.ResumeTiming();
        // The bracket leaves out the level's step, so the counters cover the same span as the
        // timer.
        cost.Start();
        target.Bind();
        drawing.Draw();
        glFinish();
        cost.Stop();
    }
    cost.Report(state);
    state.counters["draw_calls"] = drawing.DrawCalls();
    state.counters["mesh_instances"] = static_cast<double>(drawing.MeshInstances());
}

// The whole frame: gathered, packed, streamed and drawn.
void BM_RenderFrame(benchmark::State& state) { MeasureDrawing<RendererFrame>(state); }
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

// The floor under BM_RenderFrame: one snapshot of the same crowd drawn as FloorFrame says.
void BM_RenderFloor(benchmark::State& state) { MeasureDrawing<FloorFrame>(state); }
BENCHMARK(BM_RenderFloor)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
