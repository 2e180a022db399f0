#pragma once
#include "platform/render/FrameData.h"

#include <cstddef>
#include <vector>

// A frame's instance and vertex data laid end to end in one block, for one upload: each mesh batch's
// instances, each decal batch's quads, then the shadows, particles and line vertices, each part
// starting at a multiple of 16 bytes. Offsets are from the block's start; an empty part has the
// offset where it would have started. Packing reuses the last frame's storage.
class PackedFrame {
public:
    void Pack(const FrameData& frame);

    const std::vector<std::byte>& Bytes() const { return bytes; }
    std::size_t MeshBatchOffset(std::size_t batch) const { return meshBatchOffsets[batch]; }
    std::size_t DecalBatchOffset(std::size_t batch) const { return decalBatchOffsets[batch]; }
    std::size_t ShadowOffset() const { return shadowOffset; }
    std::size_t ParticleOffset() const { return particleOffset; }
    std::size_t LineOffset() const { return lineOffset; }

private:
    template <typename T>
    std::size_t Append(const std::vector<T>& items);

    std::vector<std::byte> bytes;
    std::vector<std::size_t> meshBatchOffsets;
    std::vector<std::size_t> decalBatchOffsets;
    std::size_t shadowOffset = 0;
    std::size_t particleOffset = 0;
    std::size_t lineOffset = 0;
};
