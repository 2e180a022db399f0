#pragma once
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class Camera;

// One mesh instance as the GPU reads it: four vec4s. The pose is the engine's own (position,
// rotation, per-axis scale), so the vertex shader places vertices exactly where colliders are.
struct MeshInstance {
    Vec3 position;
    float whiteTint = 0;  // 0: lit colour, 1: white
    Quat rotation;
    Vec3 scale;
    float unlit = 0;  // 1: the colour as it is, for pictures such as the backdrop
    Color color;
};

// A quad lying in the world: centre +- halfU +- halfV. Decals sample their texture; shadows are a
// soft disc.
struct GroundQuad {
    enum Shape { Textured = 0, SoftDisc = 1 };
    Vec3 center;
    float shape = Textured;
    Vec3 halfU;
    float unusedU = 0;
    Vec3 halfV;
    float unusedV = 0;
    Color color;  // not premultiplied; alpha includes the fade
};

// A particle as a camera-facing dot, or as a streak from `tail` to `position`.
struct ParticleInstance {
    Vec3 position;
    float size = 0;  // across, in world units
    Vec3 tail;
    float streak = 0;  // 0: dot, 1: streak
    Color color;
};

// One corner of a line segment's ribbon; the vertex shader turns it to face the camera.
struct LineVertex {
    Vec3 position;
    float side = 0;  // -1 or +1: which edge of the ribbon
    Vec3 direction;  // along the segment
    float width = 0;
    Color color;
};

static_assert(sizeof(MeshInstance) == 64 && sizeof(GroundQuad) == 64 && sizeof(ParticleInstance) == 48 &&
              sizeof(LineVertex) == 48);

// Mesh instances that share a shape, its detail, a texture and a blend mode: one instanced draw.
struct MeshBatch {
    Primitive mesh = Primitive::Box;
    MeshDetail detail = MeshDetail::Full;
    std::string texture;
    bool blended = false;  // a material colour with alpha below 1
    std::vector<MeshInstance> instances;
};

struct DecalBatch {
    std::string texture;
    std::vector<GroundQuad> quads;
};

// Everything one frame draws, gathered from the scenes. Batches persist from frame to frame and only
// their instance lists are emptied, so a steady scene builds its frame without allocating.
class FrameData {
public:
    Camera* camera = nullptr;  // the first live camera; nothing is drawn without one
    std::vector<MeshBatch> meshBatches;    // in creation order; empty ones draw nothing
    std::vector<DecalBatch> decalBatches;  // likewise
    std::vector<GroundQuad> shadows;
    std::vector<ParticleInstance> particles;
    std::vector<LineVertex> lineVertices;  // six per segment, two triangles

    FrameData();

    void Clear();
    MeshBatch& MeshBatchFor(Primitive mesh, MeshDetail detail, std::string_view texture, bool blended);
    DecalBatch& DecalBatchFor(std::string_view texture);

    // Draw calls the renderer will make for this frame's 3D scene.
    int DrawCalls() const;
    std::size_t MeshInstanceCount() const;
    std::size_t DecalCount() const;

private:
    // Untextured batches are found by index; textured ones, which are few, by search.
    std::array<std::array<std::array<int, 2>, kMeshDetailCount>, kPrimitiveCount> plainBatch;
};
