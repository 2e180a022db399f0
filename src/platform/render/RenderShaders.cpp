/*
 * Holds the GLSL text of four shader pairs and hands each pair out with a name for the program
 * built from it. The vertex stages place geometry in world space and project it with
 * uViewProjection; the fragment stages colour it and write premultiplied alpha. Attribute
 * locations and uniform names in the text are a contract with the code that points buffers and
 * sets uniforms, so a change here needs the same change in Renderer and in the instance layouts.
 * The shape and streak switches travel as flat floats tested against 0.5.
 */
#include "platform/render/RenderShaders.h"

namespace {

// Scales, rotates, then moves each vertex; Rotate needs a unit quaternion to keep lengths. Spare w
// parts carry extra values: the tint in iPositionTint.w and the unlit share in iScale.w. An axis
// scaled to 0 counts as 1e-4 for the normal, which then leans towards that axis instead of
// becoming infinite.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iPositionTint;
layout(location = 4) in vec4 iRotation;
layout(location = 5) in vec4 iScale;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vTint;
out float vUnlit;

vec3 Rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

void main() {
    vec3 s = iScale.xyz;
    vWorld = iPositionTint.xyz + Rotate(iRotation, aPosition * s);
    // Normals scale inversely; a flattened axis must not divide by zero.
    vec3 safeScale = mix(vec3(1e-4), s, greaterThan(abs(s), vec3(1e-4)));
    vNormal = Rotate(iRotation, aNormal / safeScale);
    vUv = aUv;
    vColor = iColor * aColor;
    vTint = iPositionTint.w;
    vUnlit = iScale.w;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Texture colour is taken as already multiplied by its alpha, which is why the rim and the tint's
// white are scaled by texel.a. The sun term is 1 facing the sun, 0.35 / 1.35 = 0.26 at a right
// angle, and 0 from a dot product of -0.35 down. Unlit is mixed in before the tint, so unlit
// shapes can still be tinted.
constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vTint;
in float vUnlit;
uniform sampler2D uTexture;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uRim;
uniform vec3 uCameraPosition;
out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    vec4 texel = texture(uTexture, vUv);
    vec3 albedo = texel.rgb * vColor.rgb;
    // Sky light from above, bounce from below, a wrapped sun so the dark side stays soft, and a
    // little light on the silhouette to lift shapes off the floor.
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float sun = max((dot(n, uToSun) + 0.35) / 1.35, 0.0);
    float facing = max(dot(n, normalize(uCameraPosition - vWorld)), 0.0);
    float rim = pow(1.0 - facing, 3.0) * uRim;
    vec3 lit = albedo * (ambient + uSunColor * sun) + vec3(rim * texel.a);
    lit = mix(lit, albedo, vUnlit);
    lit = mix(lit, vec3(texel.a), clamp(vTint, 0.0, 1.0));
    fragColor = vec4(lit, texel.a) * vColor.a;
}
)";

// Corners run from -1 to 1, so iHalfU and iHalfV are half the quad's sides as world vectors:
// corner (-1, -1) lands at centre - halfU - halfV.
constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterShape;
layout(location = 2) in vec4 iHalfU;
layout(location = 3) in vec4 iHalfV;
layout(location = 4) in vec4 iColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
flat out float vShape;

void main() {
    vec3 world = iCenterShape.xyz + iHalfU.xyz * aCorner.x + iHalfV.xyz * aCorner.y;
    vCorner = aCorner;
    vColor = iColor;
    vShape = iCenterShape.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Below 0.5 the quad is textured, with corner -1..1 mapped to 0..1. Otherwise it is a soft disc:
// full strength to radius 0.3, half at 0.65 and nothing from 1 outwards, which hides the quad's
// corners.
constexpr const char* kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
flat in float vShape;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
    if (vShape < 0.5) {
        vec4 texel = texture(uTexture, vCorner * 0.5 + 0.5);
        fragColor = vec4(texel.rgb * vColor.rgb, texel.a) * vColor.a;
    } else {
        float a = vColor.a * (1.0 - smoothstep(0.3, 1.0, length(vCorner)));
        fragColor = vec4(vColor.rgb * a, a);
    }
}
)";

// A streak's quad reaches one radius past both head and tail: ends 2 apart with size 0.5 give a
// half length of 1 + 0.25. Two fallbacks avoid dividing by zero: camera up when head and tail
// coincide, camera right when the view runs along the streak.
constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iTailStreak;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
flat out float vStreak;

void main() {
    vec3 head = iPositionSize.xyz;
    float radius = iPositionSize.w * 0.5;
    vec3 world;
    if (iTailStreak.w < 0.5) {
        world = head + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * radius;
    } else {
        vec3 tail = iTailStreak.xyz;
        vec3 axis = head - tail;
        float len = length(axis);
        vec3 along = len > 1e-5 ? axis / len : uCameraUp;
        vec3 middle = (head + tail) * 0.5;
        vec3 side = cross(along, uCameraPosition - middle);
        float sideLength = length(side);
        side = sideLength > 1e-5 ? side / sideLength : uCameraRight;
        world = middle + along * aCorner.y * (len * 0.5 + radius) + side * aCorner.x * radius;
    }
    vCorner = aCorner;
    vColor = iColor;
    vStreak = iTailStreak.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Streaks fade across and along separately. The fade along uses the stretched corner coordinate,
// so it grows with the streak's length.
constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
flat in float vStreak;
out vec4 fragColor;

void main() {
    float a;
    if (vStreak < 0.5) {
        a = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    } else {
        a = (1.0 - smoothstep(0.2, 1.0, abs(vCorner.x))) * (1.0 - smoothstep(0.5, 1.0, abs(vCorner.y)));
    }
    a *= vColor.a;
    fragColor = vec4(vColor.rgb * a, a);
}
)";

// The cross product turns the ribbon's flat side to the camera, and normalising it means the
// direction's length does not change the width. With a side of -1 or 1, a width of 0.2 puts the
// edges 0.1 from the line.
constexpr const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec4 aPositionSide;
layout(location = 1) in vec4 aDirectionWidth;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
out vec4 vColor;
out float vAcross;

void main() {
    vec3 p = aPositionSide.xyz;
    vec3 side = cross(aDirectionWidth.xyz, uCameraPosition - p);
    float sideLength = length(side);
    side = sideLength > 1e-6 ? side / sideLength : uCameraRight;
    vec3 world = p + side * (aPositionSide.w * aDirectionWidth.w * 0.5);
    vColor = aColor;
    vAcross = aPositionSide.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The centre is mixed 55% towards white, so pure red becomes (1, 0.55, 0.55) there and keeps its
// own colour at the edges, where alpha reaches 0.
constexpr const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in float vAcross;
out vec4 fragColor;

void main() {
    float edge = abs(vAcross);
    float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, edge));
    // A hot core: bolts and beams read as light, not as painted strips.
    vec3 rgb = mix(vColor.rgb, vec3(1.0), (1.0 - edge) * 0.55);
    fragColor = vec4(rgb * a, a);
}
)";

}  // namespace

ShaderSource MeshShaderSource() { return {"mesh", kMeshVertex, kMeshFragment}; }
ShaderSource GroundQuadShaderSource() { return {"ground quad", kQuadVertex, kQuadFragment}; }
ShaderSource ParticleShaderSource() { return {"particle", kParticleVertex, kParticleFragment}; }
ShaderSource LineShaderSource() { return {"line", kLineVertex, kLineFragment}; }
