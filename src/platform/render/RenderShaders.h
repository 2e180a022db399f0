#pragma once

// GLSL ES 3.00 sources of the renderer's programs. Every fragment shader writes colour multiplied
// by alpha; blended passes use (ONE, ONE_MINUS_SRC_ALPHA).
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Lit, instanced primitives: attributes 0-2 and 7 per vertex, 3-6 per instance (see GpuMesh).
ShaderSource MeshShaderSource();
// Instanced quads lying in the world (decals, shadows): 0 a corner, 1-4 per instance.
ShaderSource GroundQuadShaderSource();
// Instanced camera-facing dots and streaks: 0 a corner, 1-3 per instance.
ShaderSource ParticleShaderSource();
// Camera-facing ribbons: 0-2 per vertex.
ShaderSource LineShaderSource();
