/*
 * Builds an offscreen framebuffer, optionally multisampled, and copies pixels back to memory as an
 * opaque, top-down RGBA picture. The constructor attaches colour and depth, and adds a second,
 * single-sample framebuffer only when multisampling is in effect. Read uses that second
 * framebuffer's presence to decide whether to resolve first, then hands over to ReadFramebuffer,
 * which works on whatever read framebuffer is bound.
 */
#include "platform/render/RenderTarget.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Tests the framebuffer bound at the time, so it must follow the attachment calls.
bool Complete(const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error("offscreen {} framebuffer incomplete (status 0x{:x})", what, status);
    return false;
}

}  // namespace

// Leaves the drawing framebuffer bound on return, even when the target is not valid.
RenderTarget::RenderTarget(int width, int height, int samples) : width(width), height(height) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is held to what the driver offers: 8 with a maximum of 4 becomes 4, and 0
    // becomes 1.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));

    drawFramebuffer = MakeGlFramebuffer();
    colour = MakeGlRenderbuffer();
    depth = MakeGlRenderbuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer.Get());
    glBindRenderbuffer(GL_RENDERBUFFER, colour.Get());
    // One sample is passed as 0, since GL may round a request for 1 up to a multisampled buffer,
    // which glReadPixels cannot read. Colour and depth must use the same count or the framebuffer
    // is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour.Get());
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    valid = Complete("drawing");

    // Only colour is resolved, so this framebuffer needs no depth.
    if (valid && samples > 1) {
        resolveFramebuffer = MakeGlFramebuffer();
        resolveColour = MakeGlRenderbuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer.Get());
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColour.Get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour.Get());
        valid = Complete("resolve");
    }
    Bind();
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer.Get()); }

Image RenderTarget::Read() const {
    Image image;
    if (resolveFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer.Get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer.Get());
        // A multisample resolve needs identical source and destination rectangles and matching
        // colour formats. Blits obey the scissor test, so it must be off to copy the whole
        // picture.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer.Get());
        image = ReadFramebuffer(width, height);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer.Get());
        image = ReadFramebuffer(width, height);
    }
    // Binding to GL_FRAMEBUFFER resets both the read and the draw binding changed above.
    Bind();
    return image;
}

Image ReadFramebuffer(int width, int height) {
    Image image{width, height, {}};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(height));
    // Rows must be packed tightly for the row arithmetic below. An alignment of 8 would pad a 3
    // pixel row from 12 to 16 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom up; pictures run top down.
    std::vector<uint8_t> swap(row);
    // With an odd height the middle row stays put: for 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * row;
        uint8_t* bottom = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // The picture is opaque, whatever alpha blending left in the buffer.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}
