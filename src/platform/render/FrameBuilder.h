#pragma once
#include "platform/engine/Math.h"
#include "platform/render/FrameData.h"

#include <typeinfo>
#include <unordered_map>

class Behaviour;
class Camera;
class Engine;
class GameObject;
class Scene;

// The camera the world is drawn through: the first live camera of the current scene, depth first,
// else of the persistent scene. Anything that must agree with the picture (world-anchored UI)
// asks this rather than choosing its own.
Camera* FindRenderCamera(Engine& engine);

// Walks the current scene, then the persistent one, and fills a FrameData with what is to be drawn:
// live mesh renderers, particle systems, decals and line renderers on objects active in the
// hierarchy, the camera (FindRenderCamera), and a soft shadow under every moving (non-kinematic) rigid body,
// shaped like the first collider on its object. Poses are composed top down on the way, the way the
// engine's Transform composes them.
//
// Material floats it reads: "_WhiteTintIntensity" (0..1, lerps the lit colour to white; a renderer's
// property block overrides the material's) and "_Unlit" (1: drawn without light).
class FrameBuilder {
public:
    // Height of the ground that shadows fall on.
    float shadowPlaneY = 0.015f;

    void Build(Engine& engine, FrameData& frame);

private:
    enum class Kind { Other, Mesh, Particles, Decal, Line, Body, SphereShape, BoxShape, CapsuleShape };
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
    };

    void Walk(const Scene& scene, FrameData& frame);
    void Visit(GameObject& object, const Pose& parent, FrameData& frame);
    Kind KindOf(const Behaviour& component);
    void AddShadow(const Behaviour& shape, Kind kind, const Pose& pose, FrameData& frame) const;

    // Component kinds by dynamic type, decided once per type so the walk does no casting.
    std::unordered_map<const std::type_info*, Kind> kinds;
};
