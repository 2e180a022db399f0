/*
 * Copies a shape into GPU buffers once, to be drawn many times over. The constructor records the
 * vertex layout and index buffer in the vertex array but gives the instance attributes no source.
 * BindInstances supplies one and must come before DrawInstanced, which relies on the vertex array
 * it leaves bound.
 */
#include "platform/render/GpuMesh.h"

#include <cstdint>

GpuMesh::GpuMesh(const MeshData& data)
    : vertexArray(MakeGlVertexArray()), vertices(MakeGlBuffer()), indices(MakeGlBuffer()),
      indexCount(static_cast<GLsizei>(data.indices.size())) {
    // Bound first, because the GL_ELEMENT_ARRAY_BUFFER binding and the attribute setup below are
    // stored in the current vertex array.
    glBindVertexArray(vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(kColorLocation);
    glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    for (GLuint i = 0; i < kInstanceVec4s; ++i) {
        glEnableVertexAttribArray(3 + i);
        // A divisor of 1 advances the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
}

void GpuMesh::BindInstances(GLuint buffer, std::size_t byteOffset, std::size_t instanceStride) const {
    glBindVertexArray(vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < kInstanceVec4s; ++i) {
        // A vec4 is 16 bytes, so with byteOffset 128 attribute 5 (i = 2) starts at 160.
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(instanceStride),
                              reinterpret_cast<const void*>(byteOffset + i * 4 * sizeof(float)));
    }
}

void GpuMesh::DrawInstanced(int instanceCount) const {
    // Null here means offset 0 into the vertex array's index buffer.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, instanceCount);
}
