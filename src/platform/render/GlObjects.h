#pragma once
#include <GLES3/gl3.h>

#include <utility>

// Owns one OpenGL object name and deletes it on destruction; the context that made it must still be
// current then. Moves hand the name over; copies do not exist.
template <void (*Delete)(GLuint)>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint name) : name(name) {}
    ~GlHandle() { Reset(); }
    GlHandle(GlHandle&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    GLuint Get() const { return name; }
    explicit operator bool() const { return name != 0; }
    void Reset() {
        if (name != 0) Delete(name);
        name = 0;
    }

private:
    GLuint name = 0;
};

inline void DeleteGlBuffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void DeleteGlVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
inline void DeleteGlTexture(GLuint name) { glDeleteTextures(1, &name); }
inline void DeleteGlFramebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void DeleteGlRenderbuffer(GLuint name) { glDeleteRenderbuffers(1, &name); }
inline void DeleteGlShader(GLuint name) { glDeleteShader(name); }
inline void DeleteGlProgram(GLuint name) { glDeleteProgram(name); }

using GlBuffer = GlHandle<DeleteGlBuffer>;
using GlVertexArray = GlHandle<DeleteGlVertexArray>;
using GlTexture = GlHandle<DeleteGlTexture>;
using GlFramebuffer = GlHandle<DeleteGlFramebuffer>;
using GlRenderbuffer = GlHandle<DeleteGlRenderbuffer>;
using GlShader = GlHandle<DeleteGlShader>;
using GlProgram = GlHandle<DeleteGlProgram>;

inline GlBuffer MakeGlBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
inline GlVertexArray MakeGlVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}
inline GlTexture MakeGlTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
inline GlFramebuffer MakeGlFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
inline GlRenderbuffer MakeGlRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}

// A vertex or instance buffer refilled every frame. It only grows, so a steady scene uploads into the
// same storage frame after frame.
class StreamBuffer {
public:
    StreamBuffer() : buffer(MakeGlBuffer()) {}

    GLuint Get() const { return buffer.Get(); }
    // Replaces the whole content; the buffer is left bound to GL_ARRAY_BUFFER.
    void Upload(const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

private:
    GlBuffer buffer;
    std::size_t capacity = 0;
};
