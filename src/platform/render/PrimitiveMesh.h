#pragma once
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"

#include <cstdint>
#include <vector>

struct MeshVertex {
    Vec3 position;
    Vec3 normal;  // unit length, pointing out of the shape
    Vec2 uv;
    Color color;  // multiplies the material's colour: white but for the painted parts of a shape
};

// Triangles as index triples. Seen from outside, each triangle's corners turn so that
// Cross(b - a, c - a) points along the outward normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// How finely round shapes are cut. Small shapes (eyes, rivets, spikes) are a few pixels across, and a
// crowd of blobs carries four of them each: their coarse version keeps half the facets round the
// axis and a third of a sphere's triangles.
enum class MeshDetail { Full, Coarse };
constexpr int kMeshDetailCount = 2;

// The vertices and triangles of one built-in shape, in its unit cube (see MeshRenderer.h). Smooth
// normals on curved surfaces, so blobs read soft; hard edges where faces meet at an angle.
MeshData BuildPrimitiveMesh(Primitive primitive, MeshDetail detail = MeshDetail::Full);
