#pragma once
#include "platform/PictureFrame.h"
#include "platform/engine/Math.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/FrameData.h"
#include "platform/render/GlObjects.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/PackedFrame.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/StreamRing.h"
#include "platform/render/TextureCache.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Camera;
class Engine;

// The light of the world: a sky-and-ground ambient, one sun and a rim on silhouettes.
struct Lighting {
    // Towards the sun: high, over the viewer's left shoulder for a camera looking along +Z.
    Vec3 toSun = Vec3{-0.4f, 0.85f, -0.35f}.Normalized();
    Color sunColor{0.6f, 0.56f, 0.5f, 1};
    Color skyColor{0.46f, 0.5f, 0.58f, 1};
    Color groundColor{0.26f, 0.25f, 0.26f, 1};
    float rim = 0.22f;
};

struct RenderStats {
    int drawCalls = 0;  // of the 3D scene; the overlay's own are not counted
    std::size_t meshInstances = 0;
    std::size_t particles = 0;
    std::size_t decals = 0;
    std::size_t shadows = 0;
    std::size_t lineSegments = 0;
};

// Draws an engine's scenes with OpenGL ES 3.0 through their first live camera.
//
// A frame, in this order: opaque meshes; soft shadows; decals; see-through meshes (material alpha
// below 1); particles; lines; then the overlay. Meshes are drawn instanced, one draw per shape,
// detail, texture and blend mode, decals one per texture, and shadows, particles and lines one each,
// so the number of draws does not grow with the number of objects. Everything a frame draws is
// packed into one block and written once into a ring buffer; each draw points its attributes at its
// part. Building a frame reuses the last one's storage: a steady scene does not allocate.
//
// The GL context must be current while the renderer is built, used and destroyed.
class Renderer {
public:
    explicit Renderer(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the frame into the bound framebuffer, `width` x `height` pixels, and sets the camera's
    // aspect to match.
    void Render(int width, int height);
    // The same, with the game's picture in `picture` (pixels, origin top left) and the bands around
    // it black.
    void Render(int width, int height, PixelRect picture);

    // The 2D layer (HUD, windows, text), drawn after the 3D scene. It is called with the context
    // current, the viewport on the picture (given in GL's terms: origin at the drawable's bottom
    // left), depth test and face culling off, blending on (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), no program
    // or vertex array bound and texture unit 0 active; it may leave any state behind. An empty
    // function removes it.
    void SetOverlay(std::function<void(PixelRect viewport)> overlay);

    Lighting lighting;
    // Height of the ground that shadows fall on.
    void SetShadowPlaneHeight(float y) { builder.shadowPlaneY = y; }

    const RenderStats& Stats() const { return stats; }
    const FrameData& LastFrame() const { return frame; }

private:
    void DrawScene(Camera& camera);
    void DrawMeshes(bool blended, std::size_t base);
    void DrawShadows(std::size_t base);
    void DrawDecals(std::size_t base);
    void DrawParticles(std::size_t base);
    void DrawLines(std::size_t base);

    Engine& engine;
    FrameBuilder builder;
    FrameData frame;
    RenderStats stats;
    std::function<void(PixelRect)> overlay;

    TextureCache textures;
    ShaderProgram meshProgram;
    ShaderProgram quadProgram;
    ShaderProgram particleProgram;
    ShaderProgram lineProgram;
    std::vector<std::unique_ptr<GpuMesh>> meshes;  // by Primitive, then MeshDetail

    GlBuffer corners;  // a unit quad's four corners, shared by every quad pass
    GlVertexArray quadArray;
    GlVertexArray particleArray;
    GlVertexArray lineArray;
    PackedFrame packed;
    StreamRingBuffer stream;
};
