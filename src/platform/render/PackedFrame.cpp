/*
 * Flattens a frame's lists into one byte block and notes where each begins.
 */
#include "platform/render/PackedFrame.h"

#include <cstring>

namespace {
constexpr std::size_t kPartAlignment = 16;
}  // namespace

template <typename T>
std::size_t PackedFrame::Append(const std::vector<T>& items) {
    // Rounds the current end up to the alignment: 100 gives 115 / 16 = 7, so 112, while 96 stays
    // 96.
    const std::size_t at = (bytes.size() + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
    const std::size_t size = items.size() * sizeof(T);
    bytes.resize(at + size);
    if (size > 0) std::memcpy(bytes.data() + at, items.data(), size);
    return at;
}

void PackedFrame::Pack(const FrameData& frame) {
    bytes.clear();
    meshBatchOffsets.clear();
    decalBatchOffsets.clear();
    // Empty batches get an offset too, so a batch's index in the frame is also the index of its
    // offset.
    for (const MeshBatch& batch : frame.meshBatches) meshBatchOffsets.push_back(Append(batch.instances));
    for (const DecalBatch& batch : frame.decalBatches) decalBatchOffsets.push_back(Append(batch.quads));
    shadowOffset = Append(frame.shadows);
    particleOffset = Append(frame.particles);
    lineOffset = Append(frame.lineVertices);
}
