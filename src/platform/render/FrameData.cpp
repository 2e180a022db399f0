/*
 * Sorts what a frame draws into lists that can each go out in one draw. MeshBatchFor and
 * DecalBatchFor find the batch for a key or append it, and the caller fills the list of the batch
 * it gets. Clear empties the lists but leaves the batches, so the indexes in plainBatch stay
 * right; erasing or reordering meshBatches would break them.
 */
#include "platform/render/FrameData.h"

namespace {
// Starting room for a busy level, so the first frames do not grow the lists one doubling at a time.
constexpr std::size_t kBatchRoom = 256;
constexpr std::size_t kEffectRoom = 2048;
}  // namespace

FrameData::FrameData() {
    // -1 marks a combination that has no batch yet, since 0 is a valid index.
    for (auto& byDetail : plainBatch) {
        for (auto& byBlend : byDetail) byBlend = {-1, -1};
    }
    shadows.reserve(kEffectRoom);
    particles.reserve(kEffectRoom);
    lineVertices.reserve(kEffectRoom);
}

void FrameData::Clear() {
    camera = nullptr;
    for (MeshBatch& batch : meshBatches) batch.instances.clear();
    for (DecalBatch& batch : decalBatches) batch.quads.clear();
    shadows.clear();
    particles.clear();
    lineVertices.clear();
}

// The returned reference holds only until another mesh batch is added, because growing the vector
// may move its elements; an index survives that.
MeshBatch& FrameData::MeshBatchFor(Primitive mesh, MeshDetail detail, std::string_view texture, bool blended) {
    int* plain = texture.empty()
                     ? &plainBatch[static_cast<std::size_t>(mesh)][static_cast<std::size_t>(detail)][blended ? 1 : 0]
                     : nullptr;
    if (plain && *plain >= 0) return meshBatches[static_cast<std::size_t>(*plain)];
    if (!plain) {
        for (MeshBatch& batch : meshBatches) {
            if (batch.mesh == mesh && batch.detail == detail && batch.blended == blended && batch.texture == texture) return batch;
        }
    }
    // Taken before the push, the size is the index the new batch will get: with 3 batches, 3.
    if (plain) *plain = static_cast<int>(meshBatches.size());
    meshBatches.push_back({mesh, detail, std::string(texture), blended, {}});
    meshBatches.back().instances.reserve(kBatchRoom);
    return meshBatches.back();
}

DecalBatch& FrameData::DecalBatchFor(std::string_view texture) {
    for (DecalBatch& batch : decalBatches) {
        if (batch.texture == texture) return batch;
    }
    decalBatches.push_back({std::string(texture), {}});
    decalBatches.back().quads.reserve(kBatchRoom);
    return decalBatches.back();
}

int FrameData::DrawCalls() const {
    int calls = 0;
    // A batch left empty costs no call: two filled mesh batches, an empty one and some shadows
    // make 3.
    for (const MeshBatch& batch : meshBatches) calls += batch.instances.empty() ? 0 : 1;
    for (const DecalBatch& batch : decalBatches) calls += batch.quads.empty() ? 0 : 1;
    calls += shadows.empty() ? 0 : 1;
    calls += particles.empty() ? 0 : 1;
    calls += lineVertices.empty() ? 0 : 1;
    return calls;
}

std::size_t FrameData::MeshInstanceCount() const {
    std::size_t count = 0;
    for (const MeshBatch& batch : meshBatches) count += batch.instances.size();
    return count;
}

std::size_t FrameData::DecalCount() const {
    std::size_t count = 0;
    for (const DecalBatch& batch : decalBatches) count += batch.quads.size();
    return count;
}
