#include "platform/render/FrameBuilder.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Decal.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kWhiteTint = "_WhiteTintIntensity";
constexpr std::string_view kUnlit = "_Unlit";
// A trail reaches back to where its particle was this long ago: a few frames, a short streak.
constexpr float kTrailSeconds = 0.05f;
// Decals are projected down onto the ground (the floor of every lane is y = 0) and drawn just
// above it, so they never fight it for depth and sit flat whatever height their projector has.
constexpr float kGroundY = 0;
constexpr float kDecalLift = 0.01f;
constexpr float kShadowAlpha = 0.32f;
// Round shapes smaller than this (world units, largest axis) are drawn from their coarse mesh.
constexpr float kCoarseSize = 0.3f;
// Shadows fade out as their caster rises this high above the ground.
constexpr float kShadowFadeHeight = 3;

// How far ahead gathering asks for what it will read: roots, drawables (and half as far for their
// objects), and how much of a drawable it reads (a particle system's list of particles lies furthest).
constexpr std::size_t kRootsAhead = 8;
constexpr std::size_t kDrawablesAhead = 16;
constexpr std::size_t kDrawableReach = 192;
constexpr std::size_t kCacheLine = 64;

// Every cache line the first `Bytes` of the object touch: one request a line's length apart and one
// for the last byte, unrolled, as this runs for every drawable.
template <std::size_t Bytes, typename T>
void Prefetch(const T& object) {
    const char* start = reinterpret_cast<const char*>(&object);
    for (std::size_t offset = 0; offset < Bytes; offset += kCacheLine) __builtin_prefetch(start + offset);
    __builtin_prefetch(start + Bytes - 1);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

void AddMesh(const MeshRenderer& renderer, Vec3 position, Quat rotation, Vec3 scale, FrameData& frame) {
    static const Material fallback;
    const Material& material = renderer.material ? *renderer.material : fallback;
    const MaterialPropertyBlock& block = renderer.PropertyBlock();
    const float tint = block.GetFloat(kWhiteTint, material.GetFloat(kWhiteTint, 0));
    const bool flat = renderer.mesh == Primitive::Box || renderer.mesh == Primitive::Plane;
    const float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const MeshDetail detail = !flat && size < kCoarseSize ? MeshDetail::Coarse : MeshDetail::Full;
    MeshBatch& batch = frame.MeshBatchFor(renderer.mesh, detail, material.texture, material.color.a < 0.999f);
    const float unlit = material.GetFloat(kUnlit, 0) > 0.5f ? 1.0f : 0.0f;
    batch.instances.push_back({position, std::clamp(tint, 0.0f, 1.0f), rotation, scale, unlit, material.color});
}

void AddParticles(const ParticleSystem& system, FrameData& frame) {
    if (system.Particles().empty()) return;  // most of them, most of the time: read nothing else
    const Color base = system.material ? Multiply(system.color, system.material->color) : system.color;
    for (const ParticleSystem::Particle& p : system.Particles()) {
        const float left = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
        // Dots shrink a little and fade over the last third of their life.
        const float fade = std::min(1.0f, left * 3);
        const float size = p.size * (0.6f + 0.4f * left);
        if (system.trails) {
            Color trail = system.trailColor;
            trail.a *= fade * 0.8f;
            frame.particles.push_back({p.position, size * 0.6f, p.position - p.velocity * kTrailSeconds, 1, trail});
        }
        Color color = base;
        color.a *= fade;
        frame.particles.push_back({p.position, size, p.position, 0, color});
    }
}

void AddDecal(const Decal& decal, const Vec3 position, Quat rotation, Vec3 scale, FrameData& frame) {
    if (!decal.material || decal.fadeFactor <= 0) return;
    Color color = decal.material->color;
    color.a *= std::clamp(decal.fadeFactor, 0.0f, 1.0f);
    if (color.a <= 0) return;
    // The box's width and height span the quad; turned by (90, 0, r) they lie on the ground.
    const Vec3 halfU = rotation * Vec3::Right() * (decal.size.x * scale.x * 0.5f);
    const Vec3 halfV = rotation * Vec3::Up() * (decal.size.y * scale.y * 0.5f);
    frame.DecalBatchFor(decal.material->texture)
        .quads.push_back({Vec3{position.x, kGroundY + kDecalLift, position.z}, GroundQuad::Textured, halfU, 0, halfV, 0, color});
}

void AddLine(const LineRenderer& line, FrameData& frame) {
    const std::vector<Vec3>& points = line.positions;
    if (points.size() < 2 || line.width <= 0) return;
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) total += Distance(points[i - 1], points[i]);
    float walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec3 from = points[i - 1], to = points[i];
        const Vec3 along = to - from;
        const float length = along.Length();
        const float t0 = total > 0 ? walked / total : 0;
        walked += length;
        const float t1 = total > 0 ? walked / total : 1;
        const Color c0 = Lerp(line.startColor, line.endColor, t0);
        const Color c1 = Lerp(line.startColor, line.endColor, t1);
        const LineVertex a{from, -1, along, line.width, c0}, b{from, 1, along, line.width, c0};
        const LineVertex c{to, 1, along, line.width, c1}, d{to, -1, along, line.width, c1};
        frame.lineVertices.insert(frame.lineVertices.end(), {a, b, c, a, c, d});
    }
}

Camera* FirstLiveCamera(GameObject& object) {
    if (!object.ActiveSelf()) return nullptr;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* camera = dynamic_cast<Camera*>(&object.Component(i)); camera && camera->IsActiveAndEnabled()) return camera;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (Camera* camera = FirstLiveCamera(object.Child(i))) return camera;
    }
    return nullptr;
}

Camera* FirstLiveCamera(const Scene& scene) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (Camera* camera = FirstLiveCamera(scene.Root(i))) return camera;
    }
    return nullptr;
}

}  // namespace

Camera* FindRenderCamera(Engine& engine) {
    if (Camera* camera = FirstLiveCamera(engine.CurrentScene())) return camera;
    return FirstLiveCamera(engine.PersistentScene());
}

void FrameBuilder::Build(Engine& engine, FrameData& frame) {
    frame.Clear();
    chainLength = 0;  // poses are of this frame, and last frame's objects may be gone
    frame.camera = FindRenderCamera(engine);
    Gather(engine.CurrentScene(), frame);
    Gather(engine.PersistentScene(), frame);
}

void FrameBuilder::Gather(const Scene& scene, FrameData& frame) {
    // Gathering waits on memory far more than it computes, so first collect the roots' lists into
    // one, then walk it asking for each drawable, and a little later its object, well ahead of use.
    drawables.clear();
    const std::size_t roots = scene.RootCount();
    for (std::size_t i = 0; i < roots; ++i) {
        if (i + kRootsAhead < roots) Prefetch<sizeof(GameObject)>(scene.Root(i + kRootsAhead));
        GameObject& root = scene.Root(i);
        if (!root.ActiveSelf()) continue;
        const std::vector<Behaviour*>& own = root.LiveDrawables();
        drawables.insert(drawables.end(), own.begin(), own.end());
    }
    const std::size_t count = drawables.size();
    for (std::size_t first = 0; first < count;) {
        const GameObject& owner = drawables[first]->Owner();
        std::size_t end = first;
        // An object's drawables stand together: its components come before its children's.
        for (; end < count && &drawables[end]->Owner() == &owner; ++end) {
            if (end + kDrawablesAhead < count) Prefetch<kDrawableReach>(*drawables[end + kDrawablesAhead]);
            if (const std::size_t ahead = end + kDrawablesAhead / 2; ahead < count) {
                const GameObject& next = drawables[ahead]->Owner();
                if (&next != &drawables[ahead - 1]->Owner()) Prefetch<sizeof(GameObject)>(next);
            }
        }
        AddObject(owner, std::span(drawables).subspan(first, end - first), frame);
        first = end;
    }
}

FrameBuilder::Kind FrameBuilder::KindOf(const Behaviour& component) {
    const std::type_info* type = &typeid(component);
    // A blob's drawables take turns among a few types, so one remembered type rarely matches: a
    // small table by the type's address answers at the first look, the full list behind it.
    const std::size_t slot = reinterpret_cast<std::uintptr_t>(type) / alignof(std::type_info) % recentKinds.size();
    auto& [slotType, slotKind] = recentKinds[slot];
    if (slotType == type) return slotKind;
    slotType = type;
    for (const auto& [known, kind] : kinds) {
        if (known == type) return slotKind = kind;
    }
    Kind kind = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&component)) kind = Kind::Mesh;
    else if (dynamic_cast<const ParticleSystem*>(&component)) kind = Kind::Particles;
    else if (dynamic_cast<const Decal*>(&component)) kind = Kind::Decal;
    else if (dynamic_cast<const LineRenderer*>(&component)) kind = Kind::Line;
    else if (dynamic_cast<const Rigidbody*>(&component)) kind = Kind::Body;
    else if (dynamic_cast<const SphereCollider*>(&component)) kind = Kind::SphereShape;
    else if (dynamic_cast<const BoxCollider*>(&component)) kind = Kind::BoxShape;
    else if (dynamic_cast<const CapsuleCollider*>(&component)) kind = Kind::CapsuleShape;
    kinds.emplace_back(type, kind);
    return slotKind = kind;
}

namespace {

using Lanes = FloatLanes;

Lanes LanesOf(Vec3 v) { return Lanes{v.x, v.y, v.z, 0}; }
Lanes LanesOf(const Quat& q) {
    static_assert(sizeof(Quat) == sizeof(Lanes));
    Lanes lanes;
    std::memcpy(&lanes, &q, sizeof lanes);  // x, y, z, w: one load
    return lanes;
}
Lanes Splat(float s) { return Lanes{s, s, s, s}; }
Vec3 Vec3Of(Lanes lanes) { return {lanes[0], lanes[1], lanes[2]}; }
Quat QuatOf(Lanes lanes) { return {lanes[0], lanes[1], lanes[2], lanes[3]}; }

template <int X, int Y, int Z, int W>
Lanes Shuffle(Lanes v) {
    return __builtin_shufflevector(v, v, X, Y, Z, W);
}

// Cross(a, b) of the x, y and z lanes, each lane computed as Cross computes it.
Lanes Cross(Lanes a, Lanes b) {
    return Shuffle<1, 2, 0, 3>(a) * Shuffle<2, 0, 1, 3>(b) - Shuffle<2, 0, 1, 3>(a) * Shuffle<1, 2, 0, 3>(b);
}

}  // namespace

// Four lanes at a time, every lane doing the operations of Math.h's operators in their order (a
// subtraction as the addition of a negated product, which rounds the same), so each float comes out
// exactly as composing with Vec3 and Quat makes it: the picture depends on the last bit.
FrameBuilder::PoseLanes FrameBuilder::Compose(const PoseLanes& above, const Transform& local) {
    const Lanes scaled = above.scale * LanesOf(local.LocalPosition());
    // above.rotation * scaled: v + w t + u x t, with t = 2 (u x v).
    const Lanes t = Cross(above.rotation, scaled) * Splat(2.0f);
    const Lanes w = Shuffle<3, 3, 3, 3>(above.rotation);
    const Lanes position = above.position + ((scaled + t * w) + Cross(above.rotation, t));
    // above.rotation * local rotation, each lane summed in the order a.w, a.x, a.y, a.z.
    const Lanes b = LanesOf(local.LocalRotation());
    const Lanes& a = above.rotation;
    Lanes rotation = Shuffle<3, 3, 3, 3>(a) * b;
    rotation += Shuffle<0, 0, 0, 0>(a) * (Shuffle<3, 2, 1, 0>(b) * Lanes{1, -1, 1, -1});
    rotation += Shuffle<1, 1, 1, 1>(a) * (Shuffle<2, 3, 0, 1>(b) * Lanes{1, 1, -1, -1});
    rotation += Shuffle<2, 2, 2, 2>(a) * (Shuffle<1, 0, 3, 2>(b) * Lanes{-1, 1, 1, -1});
    return {position, rotation, above.scale * LanesOf(local.LocalScale())};
}

const FrameBuilder::PoseLanes& FrameBuilder::PoseOf(const GameObject& object) {
    // The chain is a path down from a root and objects come in hierarchy order, so an object's parent
    // is on it unless no drawable of the parent or of an earlier child has been posed yet.
    static constexpr PoseLanes kOrigin{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
    const GameObject* parent = object.Parent();
    std::size_t depth = 0;
    if (parent) {
        depth = chainLength;
        while (depth > 0 && chain[depth - 1].object != parent) --depth;
        if (depth == 0) {
            PoseOf(*parent);
            depth = chainLength;
        }
    }
    const PoseLanes pose = Compose(depth > 0 ? chain[depth - 1].pose : kOrigin, object.GetTransform());
    if (depth == chain.size()) chain.emplace_back();  // storage grows once, to the deepest object
    chain[depth] = {&object, pose};
    chainLength = depth + 1;
    return chain[depth].pose;
}

void FrameBuilder::AddObject(const GameObject& owner, std::span<Behaviour* const> drawables, FrameData& frame) {
    bool moving = false;
    const Behaviour* shape = nullptr;
    Kind shapeKind = Kind::Other;
    // Each object is posed once, and only if something of it needs it. Nothing else is posed
    // before the object's drawables are done, so its place on the chain stays put.
    const PoseLanes* posed = nullptr;
    auto pose = [&]() -> const PoseLanes& { return posed ? *posed : *(posed = &PoseOf(owner)); };
    for (const Behaviour* component : drawables) {
        switch (const Kind kind = KindOf(*component)) {
            case Kind::Mesh: {
                const PoseLanes& at = pose();
                AddMesh(static_cast<const MeshRenderer&>(*component), Vec3Of(at.position), QuatOf(at.rotation), Vec3Of(at.scale),
                        frame);
                break;
            }
            case Kind::Particles: AddParticles(static_cast<const ParticleSystem&>(*component), frame); break;
            case Kind::Decal: {
                const PoseLanes& at = pose();
                AddDecal(static_cast<const Decal&>(*component), Vec3Of(at.position), QuatOf(at.rotation), Vec3Of(at.scale),
                         frame);
                break;
            }
            case Kind::Line: AddLine(static_cast<const LineRenderer&>(*component), frame); break;
            case Kind::Body: moving = moving || !static_cast<const Rigidbody&>(*component).isKinematic; break;
            case Kind::SphereShape:
            case Kind::BoxShape:
            case Kind::CapsuleShape:
                if (!shape) {
                    shape = component;
                    shapeKind = kind;
                }
                break;
            case Kind::Other: break;
        }
    }
    if (moving && shape) {
        const PoseLanes& at = pose();
        AddShadow(*shape, shapeKind, {Vec3Of(at.position), QuatOf(at.rotation), Vec3Of(at.scale)}, frame);
    }
}

void FrameBuilder::AddShadow(const Behaviour& shape, Kind kind, const Pose& pose, FrameData& frame) const {
    const Collider& collider = static_cast<const Collider&>(shape);
    const Vec3 center = pose.position + pose.rotation * Scale(pose.scale, collider.center);
    const float largest = std::max({std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)});
    Vec3 halfU, halfV;
    float bottom = center.y;
    if (kind == Kind::BoxShape) {
        const Vec3 size = Scale(static_cast<const BoxCollider&>(collider).size, pose.scale) * 0.5f;
        halfU = Flat(pose.rotation * Vec3::Right() * size.x);
        halfV = Flat(pose.rotation * Vec3::Forward() * size.z);
        bottom -= std::abs(size.y);
        // A box stood on end casts a round patch about its width rather than a sliver.
        const float across = std::max(std::abs(size.x), std::abs(size.z));
        if (halfU.Length() < across * 0.3f) halfU = Vec3::Right() * across;
        if (halfV.Length() < across * 0.3f) halfV = Vec3::Forward() * across;
    } else {
        const float radius = (kind == Kind::SphereShape ? static_cast<const SphereCollider&>(collider).radius
                                                        : static_cast<const CapsuleCollider&>(collider).radius) *
                             largest;
        halfU = Vec3::Right() * radius;
        halfV = Vec3::Forward() * radius;
        bottom -= radius;
    }
    const float height = bottom - shadowPlaneY;
    if (height < -0.5f) return;  // underground: nothing to fall on
    const float fade = std::clamp(1 - height / kShadowFadeHeight, 0.0f, 1.0f);
    if (fade <= 0) return;
    const Color color{0.05f, 0.06f, 0.12f, kShadowAlpha * fade};
    frame.shadows.push_back({{center.x, shadowPlaneY, center.z}, GroundQuad::SoftDisc, halfU * 1.1f, 0, halfV * 1.1f, 0, color});
}
