#pragma once
#include "platform/render/GlObjects.h"
#include "platform/render/ImageFile.h"

// An offscreen picture with colour and depth, for screenshots, tests and benchmarks. With more than
// one sample it draws multisampled (smooth edges) and resolves when read.
class RenderTarget {
public:
    RenderTarget(int width, int height, int samples = 1);

    // False when the driver refused the framebuffer; nothing should be drawn into it then.
    bool Valid() const { return valid; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Makes it the framebuffer that drawing goes to.
    void Bind() const;
    // The picture as RGBA rows, top row first. Leaves this target bound for drawing.
    Image Read() const;

private:
    int width;
    int height;
    bool valid = false;
    GlFramebuffer drawFramebuffer;
    GlRenderbuffer colour;
    GlRenderbuffer depth;
    // The single-sample copy a multisampled picture resolves into before reading.
    GlFramebuffer resolveFramebuffer;
    GlRenderbuffer resolveColour;
};

// The pixels of the bound read framebuffer (a window's back buffer, say), top row first.
Image ReadFramebuffer(int width, int height);
