#pragma once
#include "platform/render/GlObjects.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Where each frame's streamed bytes go in a ring of GPU storage, so that a frame writes only where
// the GPU has finished reading and never waits for the frame it has just drawn. Bookkeeping only;
// StreamRingBuffer does the GL side.
//
// Frames are numbered from 1 in the order they are placed. A block that does not fit before the
// ring's end starts again at its beginning. When a frame needs more than a third of the ring, the
// ring grows to fresh storage that nothing is reading yet.
class StreamRing {
public:
    // Block starts are multiples of this, which keeps every attribute offset aligned.
    static constexpr std::size_t kAlignment = 256;

    struct Placement {
        std::size_t offset = 0;
        // The newest earlier frame that must be done with the ring before this block is written
        // (0: none). Frames finish in order, so every older one is done then too.
        std::uint64_t waitFor = 0;
        bool grown = false;  // the ring has new storage of Capacity() bytes
    };

    explicit StreamRing(std::size_t capacity = 0);

    Placement Place(std::size_t bytes);
    std::size_t Capacity() const { return capacity; }
    std::uint64_t Frame() const { return frame; }

private:
    struct Block {
        std::uint64_t frame;
        std::size_t begin, end;
    };

    std::size_t capacity;
    std::size_t head = 0;
    std::uint64_t frame = 0;
    std::deque<Block> inFlight;  // oldest first
};

// A GL array buffer written through StreamRing: each frame maps its block unsynchronised and
// waits, with a fence, only for a frame whose block it overwrites. Needs a current context.
class StreamRingBuffer {
public:
    StreamRingBuffer();
    ~StreamRingBuffer();
    StreamRingBuffer(const StreamRingBuffer&) = delete;
    StreamRingBuffer& operator=(const StreamRingBuffer&) = delete;

    GLuint Get() const { return buffer.Get(); }
    // Copies this frame's bytes into the ring and returns where they start; the buffer is left bound
    // to GL_ARRAY_BUFFER.
    std::size_t Write(const void* data, std::size_t bytes);
    // Marks the end of the draws that read this frame's block.
    void EndFrame();

private:
    void WaitFor(std::uint64_t frame);
    void DropFences();

    struct Fence {
        std::uint64_t frame;
        GLsync sync;
    };

    GlBuffer buffer;
    StreamRing ring;
    std::deque<Fence> fences;  // oldest first
};
