#include "platform/render/StreamRing.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for three frames: the one written, the one the GPU may still draw and the one before.
constexpr std::size_t kFramesOfRoom = 3;
// Grown rings leave some headroom so a crowd that keeps growing does not regrow every frame.
constexpr std::size_t kGrowthFrames = 4;

std::size_t AlignUp(std::size_t bytes) { return (bytes + StreamRing::kAlignment - 1) / StreamRing::kAlignment * StreamRing::kAlignment; }

}  // namespace

StreamRing::StreamRing(std::size_t capacity) : capacity(AlignUp(capacity)) {}

StreamRing::Placement StreamRing::Place(std::size_t bytes) {
    ++frame;
    const std::size_t size = AlignUp(std::max<std::size_t>(bytes, 1));
    Placement placement;
    if (size * kFramesOfRoom > capacity) {
        capacity = size * kGrowthFrames;
        head = 0;
        inFlight.clear();
        placement.grown = true;
    }
    if (head + size > capacity) head = 0;
    placement.offset = head;
    const std::size_t end = head + size;
    for (const Block& block : inFlight) {
        if (block.begin < end && placement.offset < block.end) placement.waitFor = std::max(placement.waitFor, block.frame);
    }
    while (!inFlight.empty() && inFlight.front().frame <= placement.waitFor) inFlight.pop_front();
    inFlight.push_back({frame, placement.offset, end});
    head = end;
    return placement;
}

StreamRingBuffer::StreamRingBuffer() : buffer(MakeGlBuffer()) {}

StreamRingBuffer::~StreamRingBuffer() { DropFences(); }

std::size_t StreamRingBuffer::Write(const void* data, std::size_t bytes) {
    const StreamRing::Placement placement = ring.Place(bytes);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
    if (placement.grown) {
        // Fresh storage: the old one stays alive inside GL until the frames reading it are done.
        DropFences();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.Capacity()), nullptr, GL_STREAM_DRAW);
    }
    WaitFor(placement.waitFor);
    if (bytes > 0) {
        void* into = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(placement.offset), static_cast<GLsizeiptr>(bytes),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (into) {
            std::memcpy(into, data, bytes);
            glUnmapBuffer(GL_ARRAY_BUFFER);
        } else {
            // A driver that refuses the mapping still takes a plain copy, synchronised.
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(placement.offset), static_cast<GLsizeiptr>(bytes), data);
        }
    }
    return placement.offset;
}

void StreamRingBuffer::EndFrame() { fences.push_back({ring.Frame(), glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)}); }

void StreamRingBuffer::WaitFor(std::uint64_t frame) {
    while (!fences.empty() && fences.front().frame <= frame) {
        const Fence fence = fences.front();
        fences.pop_front();
        if (fence.sync) {
            glClientWaitSync(fence.sync, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(fence.sync);
        }
    }
}

void StreamRingBuffer::DropFences() {
    for (const Fence& fence : fences) {
        if (fence.sync) glDeleteSync(fence.sync);
    }
    fences.clear();
}
