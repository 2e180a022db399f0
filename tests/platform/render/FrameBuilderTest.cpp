/*
 * These tests build small scenes in a real engine, let a frame builder gather them into a frame of
 * plain draw data, and compare that data with values worked out by hand or by a second, simpler
 * calculation. The fixture owns one engine, one builder and one frame, and a test may refill that
 * same frame several times, so the checks cover reuse between frames as well as the first
 * gathering. Scene edits become visible in the frame at the next build, while destroys and
 * particle motion need an engine step first. Batches are looked up by what they draw rather than
 * by index, and within a batch the tests rely on instances standing in hierarchy order.
 */
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Decal.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest makes a new fixture for each test, so objects, batches and capacity never carry over
// from one test to the next.
class FrameBuilderTest : public testing::Test {
protected:
    Engine engine;
    FrameBuilder builder;
    FrameData frame;
    MaterialRef red = MakeMaterial("Red", {1, 0, 0, 1});

    // One step runs before a test adds anything, so objects are created in an engine that has
    // already completed a frame.
    FrameBuilderTest() { engine.Step(kFrame); }

    // A null parent puts the new object at the top of the scene. The component is returned rather
    // than its object, so callers reach the object through Owner() and the pose through
    // GetTransform().
    MeshRenderer& Mesh(const char* name, Primitive shape, MaterialRef material, GameObject* parent = nullptr) {
        return engine.CreateObject(name, parent).AddComponent<MeshRenderer>(shape, std::move(material));
    }
    // Refills the shared frame, so a batch pointer taken earlier must be looked up again
    // afterwards.
    void Build() { builder.Build(engine, frame); }
    // Finds the first batch that matches shape, detail, blending and texture together. Leaving an
    // argument out asks for the opaque, untextured, fully detailed one; it does not mean "any".
    const MeshBatch* Batch(Primitive shape, bool blended = false, std::string_view texture = {},
                           MeshDetail detail = MeshDetail::Full) const {
        for (const MeshBatch& batch : frame.meshBatches) {
            // A batch without instances counts as absent, so nullptr means nothing of this kind is
            // drawn, even if the frame keeps an emptied entry for reuse.
            if (batch.mesh == shape && batch.detail == detail && batch.blended == blended && batch.texture == texture &&
                !batch.instances.empty()) {
                return &batch;
            }
        }
        return nullptr;
    }
};

TEST_F(FrameBuilderTest, OnlyLiveRenderersOnActiveObjectsAreDrawn) {
    Mesh("Shown", Primitive::Box, red);
    Mesh("Hidden", Primitive::Box, red).Owner().SetActive(false);
    Mesh("Disabled", Primitive::Box, red).SetEnabled(false);
    GameObject& parent = engine.CreateObject("Parent");
    // This renderer and its object both stay switched on; it drops out solely because of the
    // parent. Of four boxes one is left, and switching the parent on again gives two.
    Mesh("UnderHiddenParent", Primitive::Box, red, &parent);
    parent.SetActive(false);
    Build();
    ASSERT_NE(Batch(Primitive::Box), nullptr);
    EXPECT_EQ(Batch(Primitive::Box)->instances.size(), 1u);

    parent.SetActive(true);
    Build();
    EXPECT_EQ(Batch(Primitive::Box)->instances.size(), 2u);
}

// The batch key is shape, texture and blending, but not colour. A and B share a draw, C is blended
// because its alpha is 0.5, D has a texture and E is another shape, which makes four draws for
// five objects.
TEST_F(FrameBuilderTest, InstancesBatchByShapeTextureAndBlendAndDrawCallsStayFlat) {
    const MaterialRef blue = MakeMaterial("Blue", {0, 0, 1, 1});
    const MaterialRef glass = MakeMaterial("Glass", {1, 1, 1, 0.5f});
    const MaterialRef painted = MakeMaterial("Painted", {1, 1, 1, 1}, "Splash_1");
    Mesh("A", Primitive::Sphere, red);
    Mesh("B", Primitive::Sphere, blue);
    Mesh("C", Primitive::Sphere, glass);
    Mesh("D", Primitive::Sphere, painted);
    Mesh("E", Primitive::Box, red);
    Build();
    // This pointer is used up before the second Build below, which may rearrange the batches.
    const MeshBatch* plain = Batch(Primitive::Sphere);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->instances.size(), 2u) << "two colours, one draw";
    EXPECT_EQ(plain->instances[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(plain->instances[1].color, (Color{0, 0, 1, 1}));
    ASSERT_NE(Batch(Primitive::Sphere, true), nullptr);
    ASSERT_NE(Batch(Primitive::Sphere, false, "Splash_1"), nullptr);
    const int draws = frame.DrawCalls();
    EXPECT_EQ(draws, 4);

    // Adds 250 boxes and 250 spheres in two opaque colours. Their shapes and blending already have
    // batches, so the draw count stays at 4 while the instances grow from 5 to 505.
    for (int i = 0; i < 500; ++i) Mesh("Crowd", i % 2 ? Primitive::Sphere : Primitive::Box, i % 3 ? red : blue);
    Build();
    EXPECT_EQ(frame.DrawCalls(), draws);
    EXPECT_EQ(frame.MeshInstanceCount(), 505u);
}

// Eyes and pupils are a few pixels across: they share one coarse draw, bodies keep the fine mesh.
TEST_F(FrameBuilderTest, SmallRoundShapesUseTheCoarseMesh) {
    MeshRenderer& body = Mesh("Body", Primitive::Sphere, red);
    body.GetTransform().SetLocalScale({0.9f, 0.8f, 0.9f});
    MeshRenderer& eye = Mesh("Eye", Primitive::Sphere, red, &body.Owner());
    // Multiplied by the body's scale, the eye is about 0.198 by 0.208 by 0.108 in the world. The
    // choice of mesh has to follow world size, since the local numbers say nothing about the
    // parents.
    eye.GetTransform().SetLocalScale({0.22f, 0.26f, 0.12f});
    // The local scale of 0.5 is larger than the eye's own, yet under eye and body the pupil ends
    // near 0.099 by 0.104 by 0.054, so it joins the eye in the coarse batch.
    Mesh("Pupil", Primitive::Sphere, red, &eye.Owner()).GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // Smaller than the eye, but still expected under MeshDetail::Full, the default that Batch asks
    // for.
    Mesh("Crate", Primitive::Box, red).GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
    Build();
    ASSERT_NE(Batch(Primitive::Sphere), nullptr);
    EXPECT_EQ(Batch(Primitive::Sphere)->instances.size(), 1u);
    ASSERT_NE(Batch(Primitive::Sphere, false, {}, MeshDetail::Coarse), nullptr);
    EXPECT_EQ(Batch(Primitive::Sphere, false, {}, MeshDetail::Coarse)->instances.size(), 2u);
    EXPECT_NE(Batch(Primitive::Box), nullptr) << "a box has only one cut";
}

// The pose handed to the GPU is the engine's own, so what is seen is where colliders are.
TEST_F(FrameBuilderTest, InstancePoseMatchesTheTransformThroughTurnedAndScaledParents) {
    GameObject& root = engine.CreateObject("Root");
    root.GetTransform().SetLocalPosition({3, 1, -2});
    root.GetTransform().SetLocalEulerAngles({0, 90, 0});
    // Uneven scales above turned children make the order of operations matter: the arm's offset
    // (1, 2, 3) must become (2, 2, 1.5) before the root's turn is applied. Swapping the two steps
    // would put the leaf elsewhere.
    root.GetTransform().SetLocalScale({2, 1, 0.5f});
    GameObject& arm = engine.CreateObject("Arm", &root);
    arm.GetTransform().SetLocalPosition({1, 2, 3});
    arm.GetTransform().SetLocalEulerAngles({30, 0, 45});
    arm.GetTransform().SetLocalScale({0.5f, 3, 1});
    MeshRenderer& leaf = Mesh("Leaf", Primitive::Cone, red, &arm);
    leaf.GetTransform().SetLocalPosition({0.2f, -0.4f, 1});
    Build();
    const MeshBatch* batch = Batch(Primitive::Cone);
    ASSERT_NE(batch, nullptr);
    const MeshInstance& instance = batch->instances.front();
    const Transform& t = leaf.GetTransform();
    EXPECT_NEAR(Distance(instance.position, t.Position()), 0, 1e-4f);
    // A quaternion and its negative describe the same turn, so a dot product of either 1 or -1
    // means the rotations agree.
    EXPECT_NEAR(std::abs(Dot(instance.rotation, t.Rotation())), 1, 1e-5f);
    EXPECT_NEAR(Distance(instance.scale, t.LossyScale()), 0, 1e-5f);
}

// Poses as the transform chain composes them, top down from the local values with Vec3 and Quat.
struct ChainPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
};

// Serves as the reference for the bit-exact test: it caches nothing and starts again from local
// values. A parent is written before its children, which is also the order of drawn instances, so
// the two lists can be compared index by index. It does not look for renderers, so it suits only
// trees where every object has an enabled one.
void ComposeDown(const GameObject& object, const ChainPose& above, std::vector<ChainPose>& out) {
    // Returning here drops the whole subtree, which is how an inactive parent hides active
    // children.
    if (!object.ActiveSelf()) return;
    const Transform& t = object.GetTransform();
    // Scale, then turn, then shift. With a parent at x = 1, scale 2 and no turn, a child at local
    // x = 3 lands at 1 + 2 * 3 = 7. Rearranging these products could round differently and break
    // the exact comparison.
    const ChainPose pose{above.position + above.rotation * Scale(above.scale, t.LocalPosition()),
                         above.rotation * t.LocalRotation(), Scale(above.scale, t.LocalScale())};
    out.push_back(pose);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ComposeDown(object.Child(i), pose, out);
}

// Comparing bit patterns is stricter than ==, which treats 0.0 and -0.0 as equal and never finds a
// NaN equal to itself. T must be trivially copyable and a multiple of four bytes in size.
template <typename T>
std::array<std::uint32_t, sizeof(T) / 4> Bits(const T& value) {
    return std::bit_cast<std::array<std::uint32_t, sizeof(T) / 4>>(value);
}

// The picture depends on the last bit of every pose, so gathering must compose exactly as the
// chain does, whatever the values (signed zeros, negative and zero scales, half turns whose
// quaternions have zero parts) and however the tree changes between frames.
TEST_F(FrameBuilderTest, InstancePosesAreTheChainsCompositionToTheLastBit) {
    // The fixed seed makes a failing round repeat on the next run with the same library. Adding or
    // removing a draw anywhere shifts all later values.
    std::mt19937 random(23);
    auto pick = [&](std::initializer_list<float> values) { return *(values.begin() + random() % values.size()); };
    auto number = [&]() {
        // One draw in four takes an awkward value: signed zeros, units, or magnitudes far enough
        // apart for rounding to show.
        if (random() % 4 == 0) return pick({0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-7f, -3e5f});
        return std::uniform_real_distribution<float>(-40, 40)(random);
    };
    // Braces evaluate their parts from left to right, so the random numbers are drawn in a fixed
    // order; function arguments in parentheses would not promise that.
    auto vector = [&]() { return Vec3{number(), number(), number()}; };
    auto rotation = [&]() {
        switch (random() % 4) {
            case 0: return Quat::Identity();
            case 1: return Quat::Euler({pick({0, 90, 180, -90}), pick({0, 180, 270}), pick({0, 180, -180})});
            // Four parts of size 0.5 have squares summing to 1, so this is already a unit
            // quaternion, with mixed signs.
            case 2: return Quat{-0.5f, 0.5f, -0.5f, -0.5f};
            default: return Quat{number(), number(), number(), number()};  // normalised by the transform
        }
    };
    auto scale = [&]() { return random() % 3 == 0 ? Vec3::One() : vector(); };

    std::vector<GameObject*> objects;
    // Walks up from node and counts node itself as below, so it also catches an object being
    // parented to itself. A null node gives false, which lets a move to the top level through.
    auto isBelow = [](const GameObject* node, const GameObject* ancestor) {
        for (; node; node = node->Parent()) {
            if (node == ancestor) return true;
        }
        return false;
    };
    auto setLocals = [&](GameObject& object) {
        Transform& t = object.GetTransform();
        t.SetLocalPosition(vector());
        t.SetLocalRotation(rotation());
        t.SetLocalScale(scale());
    };
    for (int i = 0; i < 120; ++i) {
        // Half of them under a recent object, so chains run deep; the rest anywhere or at the top.
        GameObject* parent = nullptr;
        if (!objects.empty() && random() % 5 != 0) {
            // The pool is either the last three objects or all made so far, capped while fewer
            // than three exist. With 10 objects and a pool of 3, the index below is 9, 8 or 7.
            const std::size_t recent = std::min<std::size_t>(objects.size(), random() % 2 == 0 ? 3 : objects.size());
            parent = objects[objects.size() - 1 - random() % recent];
        }
        MeshRenderer& renderer = Mesh("Part", Primitive::Box, red, parent);
        setLocals(renderer.Owner());
        objects.push_back(&renderer.Owner());
    }

    // Edits pile up from round to round on the same tree, so a pose or list kept from an earlier
    // frame and not refreshed would show as a mismatch.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int edit = 0; edit < 12; ++edit) {
            GameObject& object = *objects[random() % objects.size()];
            Transform& t = object.GetTransform();
            switch (random() % 6) {
                case 0: t.SetLocalPosition(vector()); break;
                case 1: t.SetLocalRotation(rotation()); break;
                case 2: t.SetLocalScale(scale()); break;
                case 3: {
                    GameObject* parent = random() % 4 == 0 ? nullptr : objects[random() % objects.size()];
                    // The guard keeps the tree free of cycles, on which the recursion in
                    // ComposeDown would never end. The flag may vary freely, because the expected
                    // poses are read from the local values after the move.
                    if (!isBelow(parent, &object)) object.SetParent(parent, random() % 2 == 0);
                    break;
                }
                case 4: object.SetActive(!object.ActiveSelf()); break;
                default: setLocals(object); break;
            }
        }
        engine.Step(kFrame);
        Build();

        std::vector<ChainPose> expected;
        const Scene& scene = engine.CurrentScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i) ComposeDown(scene.Root(i), {}, expected);
        // The parts are all opaque, untextured boxes, so a single batch holds the whole tree.
        const MeshBatch* batch = Batch(Primitive::Box);
        ASSERT_NE(batch, nullptr);
        // Equal sizes must be certain before indexing, since an extra or absent instance would
        // shift every comparison after it.
        ASSERT_EQ(batch->instances.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const MeshInstance& drawn = batch->instances[i];
            ASSERT_EQ(Bits(drawn.position), Bits(expected[i].position)) << "instance " << i;
            ASSERT_EQ(Bits(drawn.rotation), Bits(expected[i].rotation)) << "instance " << i;
            ASSERT_EQ(Bits(drawn.scale), Bits(expected[i].scale)) << "instance " << i;
        }
    }
}

TEST_F(FrameBuilderTest, MaterialFloatsReachTheInstance) {
    // A copy is changed because red is shared with the other plane, whose unlit value has to stay
    // 0.
    auto picture = std::make_shared<Material>(*red);
    picture->SetFloat("_Unlit", 1);
    Mesh("Lit", Primitive::Plane, red);
    Mesh("Picture", Primitive::Plane, picture);
    Build();
    const MeshBatch* batch = Batch(Primitive::Plane);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->instances.size(), 2u);
    EXPECT_EQ(batch->instances[0].unlit, 0);
    EXPECT_EQ(batch->instances[1].unlit, 1);
}

TEST_F(FrameBuilderTest, WhiteTintComesFromThePropertyBlockOverTheMaterial) {
    auto tinted = std::make_shared<Material>(*red);
    tinted->SetFloat("_WhiteTintIntensity", 0.25f);
    Mesh("MaterialTint", Primitive::Capsule, tinted);
    MeshRenderer& flashed = Mesh("Flashed", Primitive::Capsule, tinted);
    MaterialPropertyBlock block;
    block.SetFloat("_WhiteTintIntensity", 0.8f);
    flashed.SetPropertyBlock(block);
    MeshRenderer& over = Mesh("Over", Primitive::Capsule, red);
    // The same block is changed after it was handed to flashed. Expecting 0.8 there further down
    // also requires the renderer to keep its own values.
    block.SetFloat("_WhiteTintIntensity", 3);
    over.SetPropertyBlock(block);
    Build();
    const MeshBatch* batch = Batch(Primitive::Capsule);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->instances.size(), 3u);
    EXPECT_FLOAT_EQ(batch->instances[0].whiteTint, 0.25f);
    EXPECT_FLOAT_EQ(batch->instances[1].whiteTint, 0.8f);
    EXPECT_FLOAT_EQ(batch->instances[2].whiteTint, 1) << "clamped";
}

TEST_F(FrameBuilderTest, FirstLiveCameraOfTheCurrentSceneWins) {
    GameObject& kept = engine.CreateObject("Kept");
    Camera& persistent = kept.AddComponent<Camera>();
    // Moves the object out of the current scene. Its camera was created first, so losing to main
    // later shows that scene comes before age.
    engine.DontDestroyOnLoad(kept);
    Build();
    EXPECT_EQ(frame.camera, &persistent) << "the persistent scene's, when the current one has none";

    // Stands first among the current scene's cameras but is disabled, so the search has to go past
    // it.
    Camera& off = engine.CreateObject("Off").AddComponent<Camera>();
    off.SetEnabled(false);
    Camera& main = engine.CreateObject("Main").AddComponent<Camera>();
    engine.CreateObject("Second").AddComponent<Camera>();
    Build();
    EXPECT_EQ(frame.camera, &main);
}

TEST_F(FrameBuilderTest, DecalLiesOnTheGroundAndFades) {
    GameObject& splat = engine.CreateObject("Splat");
    splat.GetTransform().SetPosition({1, 0.29f, 2});
    Decal& decal = engine.CreateObject("Decal", &splat).AddComponent<Decal>();
    // The turn of 90 about x aims the projector at the ground, and 37 keeps the quad's sides off
    // the world axes. That is why the sides are checked by length and right angle rather than by
    // component.
    decal.GetTransform().SetEulerAngles({90, 0, 37});
    decal.material = MakeMaterial("Stain", {0.2f, 0.9f, 0.3f, 0.8f}, "Splash_2");
    decal.size = {1.2f, 0.6f, 0.04f};
    decal.fadeFactor = 0.5f;
    Build();
    ASSERT_EQ(frame.DecalCount(), 1u);
    const DecalBatch& batch = frame.decalBatches.front();
    EXPECT_EQ(batch.texture, "Splash_2");
    const GroundQuad& quad = batch.quads.front();
    EXPECT_NEAR(quad.center.y, 0.01f, 1e-5f);  // projected onto the ground, not drawn at the projector
    EXPECT_NEAR(quad.center.x, 1, 1e-5f);
    EXPECT_NEAR(quad.center.z, 2, 1e-5f);
    EXPECT_NEAR(quad.halfU.y, 0, 1e-5f);
    EXPECT_NEAR(quad.halfV.y, 0, 1e-5f);
    // Half of size.x, 1.2 / 2; the other side is 0.6 / 2 = 0.3. The alpha below is the material's
    // 0.8 times the fade of 0.5.
    EXPECT_NEAR(quad.halfU.Length(), 0.6f, 1e-5f);
    EXPECT_NEAR(quad.halfV.Length(), 0.3f, 1e-5f);
    EXPECT_NEAR(Dot(quad.halfU, quad.halfV), 0, 1e-5f);
    EXPECT_FLOAT_EQ(quad.color.a, 0.4f);

    decal.fadeFactor = 0;
    Build();
    EXPECT_EQ(frame.DecalCount(), 0u);
    // A fully faded decal must not leave an empty batch that still counts as a draw.
    EXPECT_EQ(frame.DrawCalls(), 0);
}

TEST_F(FrameBuilderTest, TrailedParticlesDrawADotAndAStreakFromWhereTheyWere) {
    ParticleSystem& system = engine.CreateObject("Sparks").AddComponent<ParticleSystem>();
    system.material = MakeMaterial("Goo", {0.5f, 1, 0.5f, 1});
    system.color = {1, 0.5f, 1, 1};
    system.trails = true;
    system.trailColor = {0, 0, 1, 1};
    system.gravity = 0;
    system.Emit(3);
    // The particles need a step to move; before it, head and tail would have nothing between them.
    // With gravity off, the movement comes from their own starting speed.
    engine.Step(kFrame);
    Build();
    // Three particles give two instances apiece, a dot and a streak, told apart by streak being
    // above zero.
    ASSERT_EQ(frame.particles.size(), 6u);
    for (const ParticleInstance& p : frame.particles) {
        if (p.streak > 0) {
            EXPECT_GT(Distance(p.position, p.tail), 0) << "a moving particle's streak has length";
            // The trail colour's full blue arrives unreduced, although the material's blue is 0.5.
            // Dots do mix the two: red is 0.5 * 1 and green is 1 * 0.5.
            EXPECT_EQ(p.color.b, 1);
        } else {
            EXPECT_FLOAT_EQ(p.color.r, 0.5f);
            EXPECT_FLOAT_EQ(p.color.g, 0.5f);
            EXPECT_EQ(p.position, p.tail);
        }
    }
    EXPECT_EQ(frame.DrawCalls(), 1);
}

TEST_F(FrameBuilderTest, LineRibbonsBlendFromStartToEndColourAlongTheirLength) {
    LineRenderer& line = engine.CreateObject("Bolt").AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}});
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 1};
    Build();
    // Three points make two segments of six vertices each, two triangles with no shared corners.
    ASSERT_EQ(frame.lineVertices.size(), 12u);
    EXPECT_EQ(frame.lineVertices.front().color, line.startColor);
    EXPECT_EQ(frame.lineVertices.back().color.b, 1);
    // The bend sits a quarter of the way along the line's length.
    EXPECT_FLOAT_EQ(frame.lineVertices[2].color.r, 0.75f);
}

TEST_F(FrameBuilderTest, MovingBodiesCastSoftShadowsShapedByTheirCollider) {
    GameObject& ball = engine.CreateObject("Ball");
    ball.GetTransform().SetPosition({2, 0, 5});
    ball.AddComponent<Rigidbody>().useGravity = false;
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    // With the centre raised by the radius, the ball's lowest point is at y = 0, which makes it
    // the low caster against the plank at height 3.
    sphere.center = {0, 0.45f, 0};
    sphere.radius = 0.45f;

    GameObject& plank = engine.CreateObject("Plank");
    plank.GetTransform().SetPosition({-3, 3, 0});
    plank.GetTransform().SetEulerAngles({0, 90, 0});
    plank.AddComponent<Rigidbody>().useGravity = false;
    plank.AddComponent<BoxCollider>().size = {2, 0.2f, 0.5f};

    GameObject& slider = engine.CreateObject("Slider");
    Rigidbody& kinematic = slider.AddComponent<Rigidbody>();
    kinematic.isKinematic = true;
    slider.AddComponent<SphereCollider>();

    Build();
    ASSERT_EQ(frame.shadows.size(), 2u) << "kinematic bodies are scenery";
    const GroundQuad& under = frame.shadows[0];
    EXPECT_NEAR(under.center.x, 2, 1e-5f);
    EXPECT_NEAR(under.center.z, 5, 1e-5f);
    EXPECT_NEAR(under.center.y, builder.shadowPlaneY, 1e-6f);
    const GroundQuad& high = frame.shadows[1];
    // The plank's half length is 1, so the shadow reaches a tenth past the collider. The absolute
    // value leaves open which way the axis points.
    EXPECT_NEAR(std::abs(high.halfU.z), 1.1f, 1e-4f) << "a plank turned along z";
    EXPECT_LT(high.color.a, under.color.a) << "fainter the higher the caster";
}

TEST_F(FrameBuilderTest, ARendererHiddenAfterItWasDrawnLeavesTheFrameAndComesBackWhenShown) {
    // References bundle one case's objects for the lambdas. After a destroy and a step some of
    // them no longer refer to living objects, which is why those cases have no show function.
    struct Rig {
        GameObject& grandparent;
        GameObject& parent;
        GameObject& object;
        MeshRenderer& renderer;
        GameObject& shelf;  // an inactive root
    };
    struct Case {
        const char* name;
        std::function<void(Rig&)> hide;
        std::function<void(Rig&)> show;  // empty: gone for good
    };
    const std::vector<Case> cases{
        {"grandparent switched off", [](Rig& r) { r.grandparent.SetActive(false); }, [](Rig& r) { r.grandparent.SetActive(true); }},
        {"parent switched off", [](Rig& r) { r.parent.SetActive(false); }, [](Rig& r) { r.parent.SetActive(true); }},
        {"own object switched off", [](Rig& r) { r.object.SetActive(false); }, [](Rig& r) { r.object.SetActive(true); }},
        {"renderer disabled", [](Rig& r) { r.renderer.SetEnabled(false); }, [](Rig& r) { r.renderer.SetEnabled(true); }},
        {"moved under an inactive root", [](Rig& r) { r.object.SetParent(&r.shelf); }, [](Rig& r) { r.object.SetParent(&r.parent); }},
        {"shelved root brought back", [](Rig& r) { r.grandparent.SetParent(&r.shelf); }, [](Rig& r) { r.grandparent.SetParent(nullptr); }},
        {"object destroyed", [](Rig& r) { r.object.GetEngine().Destroy(r.object); }, {}},
        {"grandparent destroyed", [](Rig& r) { r.object.GetEngine().Destroy(r.grandparent); }, {}},
        {"renderer destroyed", [](Rig& r) { r.object.GetEngine().Destroy(r.renderer); }, {}},
    };
    const MaterialRef blue = MakeMaterial("Blue", {0, 0, 1, 1});
    // A sphere outside the rig proves that a missing box was removed, not that the whole frame
    // came out empty.
    Mesh("Elsewhere", Primitive::Sphere, blue);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GameObject& grandparent = engine.CreateObject("Grandparent");
        GameObject& parent = engine.CreateObject("Parent", &grandparent);
        MeshRenderer& renderer = Mesh("Object", Primitive::Box, red, &parent);
        GameObject& shelf = engine.CreateObject("Shelf");
        shelf.SetActive(false);
        Rig rig{grandparent, parent, renderer.Owner(), renderer, shelf};
        const std::vector<Ref<GameObject>> roots{grandparent, shelf};  // to clear up what is left
        Build();
        ASSERT_NE(Batch(Primitive::Box), nullptr);

        test.hide(rig);
        engine.Step(kFrame);  // destroys are carried out at the end of the frame
        Build();
        EXPECT_EQ(Batch(Primitive::Box), nullptr);
        ASSERT_NE(Batch(Primitive::Sphere), nullptr) << "the rest of the scene is still drawn";
        if (test.show) {
            test.show(rig);
            Build();
            ASSERT_NE(Batch(Primitive::Box), nullptr);
            EXPECT_EQ(Batch(Primitive::Box)->instances.size(), 1u);
        }
        // The grandparent may already have been destroyed by the case itself; its Ref then tests
        // false and it is not destroyed twice. The step after the loop carries out the clean-up,
        // so no leftover box is counted in the next case.
        for (const Ref<GameObject>& root : roots) {
            if (root) engine.Destroy(*root);
        }
        engine.Step(kFrame);
    }
}

TEST_F(FrameBuilderTest, DrawOrderIsHierarchyOrderWhateverOrderRenderersWentLive) {
    // Boxes numbered by their place in the hierarchy, each standing at x = its number.
    GameObject& first = engine.CreateObject("First");
    GameObject& a = engine.CreateObject("A", &first);
    GameObject& aChild = engine.CreateObject("AChild", &a);
    GameObject& b = engine.CreateObject("B", &first);
    GameObject& second = engine.CreateObject("Second");
    GameObject& c = engine.CreateObject("C", &second);
    std::vector<MeshRenderer*> boxes;
    for (GameObject* object : {&first, &a, &aChild, &b, &second, &c}) {
        // The position is set before the push, so boxes.size() is still this box's own index.
        // These are world positions, and parents come first in the list, so placing a parent
        // cannot move a child already placed.
        object->GetTransform().SetPosition({static_cast<float>(boxes.size()), 0, 0});
        boxes.push_back(&object->AddComponent<MeshRenderer>(Primitive::Box, red));
    }
    // Rebuilds the frame and reads the boxes' numbers back from x, rounding to absorb small errors
    // from the parent chain. No batch gives an empty list.
    auto drawnOrder = [this] {
        Build();
        std::vector<int> order;
        if (const MeshBatch* batch = Batch(Primitive::Box)) {
            for (const MeshInstance& instance : batch->instances) order.push_back(static_cast<int>(std::lround(instance.position.x)));
        }
        return order;
    };
    const std::vector<int> hierarchy{0, 1, 2, 3, 4, 5};

    const std::vector<std::vector<int>> enableOrders{{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 5, 0, 2, 4, 1}};
    for (const std::vector<int>& enableOrder : enableOrders) {
        // Everything is switched off first so that the renderers really go live in the order under
        // test.
        for (MeshRenderer* box : boxes) box->SetEnabled(false);
        EXPECT_TRUE(drawnOrder().empty());
        for (const int index : enableOrder) {
            boxes[static_cast<std::size_t>(index)]->SetEnabled(true);
            drawnOrder();  // each root's list is rebuilt between the changes
        }
        EXPECT_EQ(drawnOrder(), hierarchy);
    }
    first.SetActive(false);
    EXPECT_EQ(drawnOrder(), (std::vector<int>{4, 5}));
    first.SetActive(true);
    EXPECT_EQ(drawnOrder(), hierarchy) << "a root switched on again keeps its place";

    // A moves behind B and takes its child along, so 1 and 2 follow 3.
    a.SetAsLastSibling();
    EXPECT_EQ(drawnOrder(), (std::vector<int>{0, 3, 1, 2, 4, 5}));
    first.SetAsLastSibling();
    EXPECT_EQ(drawnOrder(), (std::vector<int>{4, 5, 0, 3, 1, 2}));
    // B lands after C under Second. It still reads as 3 because the move keeps its world position;
    // keeping its local offset instead would put it at 4 + 3 = 7.
    b.SetParent(&second);
    EXPECT_EQ(drawnOrder(), (std::vector<int>{4, 5, 3, 0, 1, 2}));
    engine.DontDestroyOnLoad(second);
    EXPECT_EQ(drawnOrder(), (std::vector<int>{0, 1, 2, 4, 5, 3})) << "the persistent scene draws after the current one";
}

TEST_F(FrameBuilderTest, ASteadySceneIsGatheredWithoutAllocating) {
    GameObject& root = engine.CreateObject("Root");
    root.GetTransform().SetPosition({0, 1, 0});
    root.AddComponent<Rigidbody>().useGravity = false;
    root.AddComponent<SphereCollider>();
    MeshRenderer& body = Mesh("Body", Primitive::Sphere, red, &root);
    Mesh("Hat", Primitive::Cone, MakeMaterial("Glass", {1, 1, 1, 0.5f}), &body.Owner());
    ParticleSystem& sparks = engine.CreateObject("Sparks", &root).AddComponent<ParticleSystem>();
    sparks.Emit(5);
    Decal& stain = engine.CreateObject("Stain").AddComponent<Decal>();
    stain.material = MakeMaterial("Stain", {1, 1, 1, 1}, "splat");
    engine.CreateObject("Line").AddComponent<LineRenderer>().SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    Build();  // the first frame grows the batches and lists

    // The second pass matters because a rebuilt list has to fit into the storage already held, not
    // just stay untouched.
    for (const bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "a renderer switched off and on: the root's list is rebuilt" : "nothing changed");
        if (toggle) {
            body.SetEnabled(false);
            body.SetEnabled(true);
        }
        // Read after the toggling, so just the Build is measured.
        const long long before = HeapCounter::Allocations();
        Build();
        EXPECT_EQ(HeapCounter::Allocations() - before, 0);
        // These counts show that the build gathered every kind of item, since a build that skipped
        // its work would also allocate nothing.
        EXPECT_EQ(frame.MeshInstanceCount(), 2u);
        EXPECT_EQ(frame.shadows.size(), 1u);
        EXPECT_EQ(frame.DecalCount(), 1u);
        EXPECT_EQ(frame.particles.size(), 5u);
        EXPECT_EQ(frame.lineVertices.size(), 12u);
    }
}

}  // namespace
