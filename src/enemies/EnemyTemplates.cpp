/*
 * Builds the enemy, its splat and the hats in code and registers them under path names. A builder
 * fills the root object it is handed with parts and components; those of the enemy and the splat
 * then point the Enemy or SplatEffect fields at them. RegisterEnemyTemplates ties builders to
 * paths, and they run when a template is instantiated. It has to come before the presets are
 * loaded, since EnemyPresetSet reports a hat whose template is not registered.
 */
#include "enemies/EnemyTemplates.h"

#include "enemies/BlobWobble.h"
#include "enemies/Enemy.h"
#include "enemies/SplatEffect.h"
#include "platform/engine/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Decal.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <cmath>

namespace {

// Position, scale and angles are local to `parent`, so a part under a scaled parent is scaled with
// it.
GameObject& AddPart(GameObject& parent, const char* name, Primitive mesh, const MaterialRef& material, Vec3 position,
                    Vec3 scale, Vec3 euler = {}) {
    GameObject& part = parent.GetEngine().CreateObject(name, &parent);
    part.GetTransform().SetLocalPosition(position);
    part.GetTransform().SetLocalScale(scale);
    part.GetTransform().SetLocalEulerAngles(euler);
    part.AddComponent<MeshRenderer>(mesh, material);
    return part;
}

void BuildEnemy(GameObject& root) {
    // Static, so enemies share the materials made by the first build.
    static const MaterialRef eyeWhite = MakeMaterial("EyeWhite", {1, 1, 1, 1});
    static const MaterialRef defaultBody = MakeMaterial("EnemyBody", {0.3f, 0.8f, 0.35f, 1});

    root.SetLayer(PhysicsWorld::LayerNamed("Enemy"));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    SphereCollider& volume = root.AddComponent<SphereCollider>();
    volume.isTrigger = true;
    // The centre height equals the radius, so the volume rests on the root's origin and reaches up
    // to 0.9.
    volume.center = {0, 0.45f, 0};
    volume.radius = 0.45f;

    GameObject& blob = AddPart(root, "Body", Primitive::Sphere, defaultBody, {0, 0.42f, 0}, {0.9f, 0.8f, 0.9f});
    // Repeats the scale passed to AddPart; change both together.
    blob.AddComponent<BlobWobble>().restScale = {0.9f, 0.8f, 0.9f};
    // Each eye is one mesh with its pupil: a crowd draws two instances a face, not four.
    for (const float side : {-1.0f, 1.0f}) {
        // Local to the scaled body: an x of 0.2 * 0.9 puts an eye 0.18 from the middle.
        AddPart(blob, "Eye", Primitive::Eye, eyeWhite, {side * 0.2f, 0.15f, 0.42f}, {0.22f, 0.26f, 0.12f});
    }
    // Hangs from the root rather than the body, so hats do not take on the body's uneven scale.
    GameObject& hatRoot = root.GetEngine().CreateObject("HatRoot", &root);
    hatRoot.GetTransform().SetLocalPosition({0, 0.78f, 0});

    GameObject& fx = root.GetEngine().CreateObject("DamageFx", &root);
    fx.GetTransform().SetLocalPosition({0, 0.5f, 0});
    ParticleSystem& particles = fx.AddComponent<ParticleSystem>();
    particles.ratePerSecond = 0;
    particles.speed = 3;
    particles.spread = 1;
    particles.lifetime = 0.5f;
    particles.size = 0.12f;
    particles.maxParticles = 24;

    GameObject& sparkle = root.GetEngine().CreateObject("GoldenShine", &root);
    sparkle.GetTransform().SetLocalPosition({0, 0.6f, 0});
    ParticleSystem& shine = sparkle.AddComponent<ParticleSystem>();
    shine.color = {1.0f, 0.92f, 0.45f, 1};
    // 14 a second, living 0.7 s, keeps about 10 sparkles alive, under the limit of 16.
    shine.ratePerSecond = 14;
    shine.speed = 1.2f;
    shine.spread = 1;
    shine.gravity = -0.5f;  // sparkles drift up
    shine.lifetime = 0.7f;
    shine.size = 0.1f;
    shine.maxParticles = 16;

    // Must sit on the root, where EnemyManager::OnEnemyCreate looks for it, and comes last because
    // its fields point at the parts built above.
    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.rb = &body;
    enemy.collider3D = &volume;
    enemy.characterRenderer = blob.GetComponent<MeshRenderer>();
    enemy.hatRoot = &hatRoot;
    enemy.damageFx = &particles;
    enemy.goldenShine = &shine;
    enemy.moveSpeed = 2;
    enemy.hitSoundName = "Splat";
}

void BuildSplat(GameObject& root) {
    ParticleSystem& burst = root.AddComponent<ParticleSystem>();
    burst.ratePerSecond = 0;
    burst.trails = true;
    burst.speed = 4;
    burst.spread = 1;
    burst.lifetime = 0.6f;
    burst.size = 0.15f;
    burst.maxParticles = 20;
    // SplatEffect::OnEnable clears the particles, so the burst waits for Start. Its 14 particles
    // fit the limit of 20.
    struct BurstOnStart : Behaviour {
        void Start() override {
            if (auto* particles = Owner().GetComponent<ParticleSystem>()) particles->Emit(14);
        }
    };
    root.AddComponent<BurstOnStart>();

    GameObject& stain = root.GetEngine().CreateObject("Decal", &root);
    Decal& decal = stain.AddComponent<Decal>();
    // SplatEffect stores this size in OnCreate and puts it back when a stain is reused, before
    // growing it to between 0.8 and 1.1.
    decal.size = {0.01f, 0.01f, 0.04f};
    SplatEffect& splat = root.AddComponent<SplatEffect>();
    splat.particleSystem = &burst;
    splat.splatDecal = &decal;
}

// Registers `shape` and builds nothing yet. A plain function pointer takes lambdas without
// captures, so a shape cannot hold state from its caller.
void BuildHat(Engine& engine, const char* path, void (*shape)(GameObject&)) {
    engine.RegisterTemplate(path, [shape](GameObject& root) { shape(root); });
}

}  // namespace

void RegisterEnemyTemplates(Engine& engine) {
    engine.RegisterTemplate("Enemies/Enemy", BuildEnemy);
    engine.RegisterTemplate("Effects/Splat", BuildSplat);

    BuildHat(engine, "Hats/Cap", [](GameObject& root) {
        static const MaterialRef red = MakeMaterial("HatCap", {0.9f, 0.2f, 0.2f, 1});
        AddPart(root, "Crown", Primitive::Sphere, red, {0, 0.05f, 0}, {0.5f, 0.3f, 0.5f});
        // Pushed towards +z, the side the eyes are on.
        AddPart(root, "Brim", Primitive::Disc, red, {0, 0.02f, 0.2f}, {0.45f, 1, 0.3f});
    });
    BuildHat(engine, "Hats/Beanie", [](GameObject& root) {
        static const MaterialRef wool = MakeMaterial("HatBeanie", {0.2f, 0.45f, 0.9f, 1});
        AddPart(root, "Wool", Primitive::Sphere, wool, {0, 0.06f, 0}, {0.55f, 0.4f, 0.55f});
        AddPart(root, "Bobble", Primitive::Sphere, wool, {0, 0.3f, 0}, {0.15f, 0.15f, 0.15f});
    });
    BuildHat(engine, "Hats/TopHat", [](GameObject& root) {
        static const MaterialRef black = MakeMaterial("HatTop", {0.1f, 0.1f, 0.12f, 1});
        AddPart(root, "Brim", Primitive::Cylinder, black, {0, 0.02f, 0}, {0.6f, 0.03f, 0.6f});
        AddPart(root, "Tube", Primitive::Cylinder, black, {0, 0.22f, 0}, {0.38f, 0.4f, 0.38f});
    });
    BuildHat(engine, "Hats/Horns", [](GameObject& root) {
        static const MaterialRef bone = MakeMaterial("HatHorns", {0.95f, 0.92f, 0.8f, 1});
        // A turn of +25 about z tips the top towards -x and -25 towards +x, so both horns lean
        // outwards.
        AddPart(root, "Left", Primitive::Cone, bone, {-0.22f, 0.1f, 0}, {0.12f, 0.3f, 0.12f}, {0, 0, 25});
        AddPart(root, "Right", Primitive::Cone, bone, {0.22f, 0.1f, 0}, {0.12f, 0.3f, 0.12f}, {0, 0, -25});
    });
    BuildHat(engine, "Hats/Crown", [](GameObject& root) {
        static const MaterialRef gold = MakeMaterial("HatCrown", {1.0f, 0.82f, 0.15f, 1});
        AddPart(root, "Band", Primitive::Cylinder, gold, {0, 0.06f, 0}, {0.42f, 0.12f, 0.42f});
        for (int i = 0; i < 5; ++i) {
            // Five points 72 degrees apart close the circle at radius 0.18: point 0 sits at z
            // 0.18, point 1 at about x 0.17, z 0.06.
            const float angle = static_cast<float>(i) * 72.0f * kDegToRad;
            AddPart(root, "Point", Primitive::Cone, gold, {0.18f * std::sin(angle), 0.2f, 0.18f * std::cos(angle)}, {0.08f, 0.15f, 0.08f});
        }
    });
}
