#pragma once
#include "platform/engine/Math.h"
#include "platform/render/FrameData.h"

#include <array>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

class Behaviour;
class Camera;
class Engine;
class GameObject;
class Scene;
class Transform;

// Four floats worked on at once, what gathering composes poses in (a Vec3's fourth lane is 0).
using FloatLanes = float __attribute__((vector_size(16)));

// The camera the world is drawn through: the first live camera of the current scene, depth first,
// else of the persistent scene. Anything that must agree with the picture (world-anchored UI)
// asks this rather than choosing its own.
Camera* FindRenderCamera(Engine& engine);

// Gathers what is to be drawn from the current scene, then the persistent one, into a FrameData:
// live mesh renderers, particle systems, decals and line renderers on objects active in the
// hierarchy, the camera (FindRenderCamera), and a soft shadow under every moving (non-kinematic)
// rigid body, shaped like the first collider on its object. It reads each scene root's list of live
// drawables (GameObject::LiveDrawables), so objects without any cost nothing, and everything comes
// out in hierarchy order. Poses are composed top down from the local values, the way the engine's
// Transform composes them.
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
    struct PoseLanes {
        FloatLanes position, rotation, scale;
    };
    struct ChainLink {
        const GameObject* object = nullptr;
        PoseLanes pose;
    };

    void Gather(const Scene& scene, FrameData& frame);
    void AddObject(const GameObject& owner, std::span<Behaviour* const> drawables, FrameData& frame);
    static PoseLanes Compose(const PoseLanes& above, const Transform& local);
    const PoseLanes& PoseOf(const GameObject& object);
    Kind KindOf(const Behaviour& component);
    void AddShadow(const Behaviour& shape, Kind kind, const Pose& pose, FrameData& frame) const;

    // Component kinds by dynamic type, decided once per type so gathering does no casting.
    std::vector<std::pair<const std::type_info*, Kind>> kinds;
    std::array<std::pair<const std::type_info*, Kind>, 16> recentKinds{};
    // The last posed object and its ancestors, root first: drawables come in hierarchy order, so
    // neighbours share most of their chain and each object is composed once a frame.
    std::vector<ChainLink> chain;
    std::size_t chainLength = 0;
    std::vector<Behaviour*> drawables;  // a scene's, root after root
};
