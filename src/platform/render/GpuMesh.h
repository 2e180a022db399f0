#pragma once
#include "platform/render/GlObjects.h"
#include "platform/render/PrimitiveMesh.h"

#include <cstddef>

// One shape's vertices and triangles on the GPU, in a vertex array that also reads per-instance
// attributes from a shared instance buffer, at an offset chosen before each draw.
//
// Vertex attributes: 0 position, 1 normal, 2 texture coordinate, 7 colour. Instance attributes 3
// to 6 are four vec4s per instance, `instanceStride` bytes apart.
class GpuMesh {
public:
    static constexpr int kInstanceVec4s = 4;
    static constexpr GLuint kColorLocation = 7;

    explicit GpuMesh(const MeshData& data);

    // Binds the vertex array and points the instance attributes at `buffer` + `byteOffset`.
    void BindInstances(GLuint buffer, std::size_t byteOffset, std::size_t instanceStride) const;
    void DrawInstanced(int instanceCount) const;

private:
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
};
