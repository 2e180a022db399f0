/*
 * Compiles a vertex and a fragment shader, links the pair and logs the driver's message when
 * either step fails. The constructor builds the program in a local and moves it into the member
 * only after a good link, so an early return leaves the member empty and Valid() false. All of it
 * needs a current GL context.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/engine/Log.h"

#include <string>

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A driver with no message reports length 0; one character is still allocated, so the result
    // is a single NUL.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return text;
}

GlShader Compile(std::string_view name, GLenum stage, const char* source) {
    GlShader shader(glCreateShader(stage));
    glShaderSource(shader.Get(), 1, &source, nullptr);
    glCompileShader(shader.Get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("shader '{}': the {} stage does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   ShaderLog(shader.Get()));
        return {};
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const GlShader vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GlShader fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Tested only after both stages were compiled, so errors in both are logged in one run.
    if (!vertex || !fragment) return;
    GlProgram linked(glCreateProgram());
    glAttachShader(linked.Get(), vertex.Get());
    glAttachShader(linked.Get(), fragment.Get());
    glLinkProgram(linked.Get());
    GLint ok = GL_FALSE;
    glGetProgramiv(linked.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("shader '{}' does not link: {}", name, ProgramLog(linked.Get()));
        return;
    }
    program = std::move(linked);
}
