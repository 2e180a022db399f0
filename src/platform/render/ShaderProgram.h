#pragma once
#include "platform/render/GlObjects.h"

#include <string_view>

// A linked GLSL ES 3.00 program. A compile or link failure is logged with the program's name and the
// driver's message; the program is then not Valid() and draws nothing.
class ShaderProgram {
public:
    ShaderProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

    bool Valid() const { return static_cast<bool>(program); }
    void Use() const { glUseProgram(program.Get()); }
    // The location of a uniform, -1 when the program has none by that name (GL ignores -1).
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(program.Get(), uniformName); }

private:
    GlProgram program;
};
