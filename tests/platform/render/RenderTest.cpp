/*
 * Draws a small lit scene into an offscreen target and judges the renderer by the pixels it reads
 * back and by its draw statistics. One window is shared by the whole suite, while each test gets a
 * new engine, target and renderer. A test changes the scene, calls Draw to fill picture, then
 * samples it with At, which projects a world point through the scene's camera. At indexes the
 * stored pixels, so it needs a Draw before it.
 */
#include "platform/Window.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Decal.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr Color kSky{0.5f, 0.7f, 0.95f, 1};

struct Rgb {
    float r, g, b;
};

// A small lit scene drawn offscreen: a ground, a red box in the middle, a blue ball and a yellow
// post either side, under a camera looking down at them.
class RenderTest : public testing::Test {
protected:
    // A failed open shows up as a null window with the reason in windowError. Nothing fails here;
    // SetUp turns that state into a skip for each test.
    static void SetUpTestSuite() { window = Window::OpenOffscreen(kWidth, kHeight, windowError); }
    static void TearDownTestSuite() { window.reset(); }

    // GTEST_SKIP returns from here and the test body does not run, but TearDown still does;
    // resetting the null pointers is then harmless.
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << windowError;
        engine = std::make_unique<Engine>();
        GameObject& eye = engine->CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 5, -8});
        eye.GetTransform().LookAt({0, 0, 0});
        camera = &eye.AddComponent<Camera>();
        camera->clearColor = kSky;
        Shape("Ground", Primitive::Plane, {0.3f, 0.7f, 0.3f, 1}, {0, 0, 4}, {12, 1, 8});
        box = &Shape("Box", Primitive::Box, {0.9f, 0.1f, 0.1f, 1}, {0, 0.5f, 0}, {1.5f, 1, 1.5f});
        Shape("Ball", Primitive::Sphere, {0.1f, 0.2f, 0.9f, 1}, {2.2f, 0.5f, 0}, {1, 1, 1});
        Shape("Post", Primitive::Cylinder, {0.95f, 0.85f, 0.1f, 1}, {-2.2f, 0.75f, 0}, {0.6f, 1.5f, 0.6f});
        // The fixture steps the engine only here. Tests that move or add objects draw without
        // another step, so the renderer has to pick up such changes by itself.
        engine->Step(1.0f / 60);
        target = std::make_unique<RenderTarget>(kWidth, kHeight);
        ASSERT_TRUE(target->Valid());
        renderer = std::make_unique<Renderer>(*engine);
    }

    // The renderer was built on a reference to the engine, so it goes first. The window is still
    // open at this point, as only TearDownTestSuite closes it.
    void TearDown() override {
        renderer.reset();
        target.reset();
        engine.reset();
    }

    // The name serves both the object and its material. The component belongs to an object of the
    // engine, so the returned reference must not be used after the engine is reset.
    MeshRenderer& Shape(const char* name, Primitive primitive, Color color, Vec3 position, Vec3 scale,
                        std::string texture = {}) {
        GameObject& object = engine->CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        return object.AddComponent<MeshRenderer>(primitive, MakeMaterial(name, color, std::move(texture)));
    }

    void Draw() {
        target->Bind();
        renderer->Render(kWidth, kHeight);
        picture = target->Read();
    }

    // The colour where a world point shows.
    Rgb At(Vec3 world) const {
        // Viewport coordinates run from 0 to 1 across the picture, so x 0.5 becomes column 80. An
        // x of exactly 1 would give 160, one past the last column, and the clamp brings it to 159.
        // The clamp also means that a point outside the view reads an edge pixel instead of
        // failing. The y is not flipped, so row 0 of the picture is taken as viewport y 0.
        const Vec3 viewport = camera->WorldToViewportPoint(world);
        const int x = std::clamp(static_cast<int>(viewport.x * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(viewport.y * kHeight), 0, kHeight - 1);
        const uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    static inline std::unique_ptr<Window> window;
    static inline std::string windowError;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Renderer> renderer;
    // Both raw pointers refer to components inside engine and are set again by each SetUp.
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    Image picture;
};

TEST_F(RenderTest, FrameShowsTheSceneInItsColoursAgainstTheSky) {
    Draw();
    std::set<int> colours;
    int sky = 0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        const uint8_t* p = &picture.rgba[i];
        // Keeps the top four bits of each channel so that nearly equal shades count as one colour:
        // 200, 100, 50 becomes 12, 6, 3, stored as 0xC63.
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        // The tolerance absorbs rounding to bytes: a red of 0.5 is 127.5, so values from 125 to
        // 130 pass.
        const bool isSky = std::abs(p[0] - kSky.r * 255) < 3 && std::abs(p[1] - kSky.g * 255) < 3 && std::abs(p[2] - kSky.b * 255) < 3;
        sky += isSky ? 1 : 0;
    }
    EXPECT_GE(colours.size(), 8u) << "lit shapes shade, so they show many colours";
    const double skyShare = static_cast<double>(sky) / (kWidth * kHeight);
    EXPECT_GT(skyShare, 0.02) << "the sky shows above the ground";
    EXPECT_LT(skyShare, 0.9) << "and the scene in front of it";

    // The box is centred at height 0.5 and scaled to 1.5, 1, 1.5, which puts the middle of its
    // upper edge nearest the camera at this point.
    const Rgb red = At({0, 1, -0.75f});
    EXPECT_GT(red.r, red.g + 0.3f);
    EXPECT_GT(red.r, red.b + 0.3f);
    const Rgb blue = At({2.2f, 0.5f, -0.3f});
    EXPECT_GT(blue.b, blue.r + 0.3f);
    const Rgb yellow = At({-2.2f, 0.75f, -0.3f});
    EXPECT_GT(yellow.g, yellow.b + 0.3f);
    EXPECT_GT(yellow.r, yellow.b + 0.3f);
    // This ground point lies behind the box. The line to it from the camera at height 5 passes the
    // box's far edge at about 1.02, just over its top at 1, so moving the camera or the box can
    // hide the grass.
    const Rgb grass = At({0, 0, 3});
    EXPECT_GT(grass.g, grass.r);
}

TEST_F(RenderTest, WhiteTintTurnsTheBodyWhite) {
    MaterialPropertyBlock block;
    // The box's own material has only 0.1 of green and blue, so values above 0.9 in those channels
    // have to come from the tint.
    block.SetFloat("_WhiteTintIntensity", 1);
    box->SetPropertyBlock(block);
    Draw();
    const Rgb flash = At({0, 1, -0.75f});
    EXPECT_GT(flash.r, 0.9f);
    EXPECT_GT(flash.g, 0.9f);
    EXPECT_GT(flash.b, 0.9f);
}

TEST_F(RenderTest, DrawCallsStayFlatWhenTheCrowdGrows) {
    // The blobs share one material and one primitive, which is what lets them be drawn together. A
    // material per blob would not test the same thing.
    const MaterialRef crowd = MakeMaterial("Crowd", {0.8f, 0.3f, 0.9f, 1});
    auto addBlob = [&](int i) {
        GameObject& blob = engine->CreateObject("Blob");
        // Lays the blobs out in rows of 25, 0.4 apart. Blob 27 is column 2 of row 1, at x -4.2 and
        // z 1.4; the row relies on integer division.
        blob.GetTransform().SetPosition({static_cast<float>(i % 25) * 0.4f - 5, 0.1f, static_cast<float>(i / 25) * 0.4f + 1});
        blob.GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
        blob.AddComponent<MeshRenderer>(Primitive::Sphere, crowd);
    };
    // One blob is drawn before the baseline is taken, so the first use of the new material is
    // already in the count and the other 500 must add no draw call.
    addBlob(0);
    Draw();
    const RenderStats before = renderer->Stats();
    for (int i = 1; i <= 500; ++i) addBlob(i);
    Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, before.drawCalls);
    EXPECT_EQ(renderer->Stats().meshInstances, before.meshInstances + 500);
    // Samples the top of blob 0. The crowd colour has more blue than green and the ground the
    // reverse, so bare ground would fail here.
    const Rgb blob = At({-5, 0.2f, 1});
    EXPECT_GT(blob.b, blob.g) << "the crowd is drawn, not just counted";
}

TEST_F(RenderTest, EveryFrameDrawsItsOwnSceneWhileTheStreamWrapsAndGrows) {
    GameObject& stain = engine->CreateObject("Stain");
    stain.GetTransform().SetEulerAngles({90, 0, 0});
    Decal& decal = stain.AddComponent<Decal>();
    decal.material = MakeMaterial("Stain", {1, 0.1f, 1, 1}, "Splash_1");
    decal.size = {2, 2, 0.04f};
    // Two poses of the box and the stain, drawn by turns: a frame that read another frame's part of
    // the stream would show the other pose. Each pose's picture comes from a renderer's first
    // frame, which starts the stream.
    Transform& boxAt = box->GetTransform();
    auto pose = [&](int which) {
        boxAt.SetPosition({which == 0 ? 0.0f : 0.8f, 0.5f, 0});
        stain.GetTransform().SetPosition({which == 0 ? -1.0f : 1.0f, 0, 3});
    };
    Image poses[2];
    for (int which : {0, 1}) {
        renderer = std::make_unique<Renderer>(*engine);
        pose(which);
        Draw();
        poses[which] = picture;
    }
    renderer = std::make_unique<Renderer>(*engine);
    // If the two poses looked the same, a frame showing the wrong one would go unnoticed in the
    // comparisons below.
    ASSERT_NE(poses[0].rgba, poses[1].rgba);
    auto drawByTurns = [&](int frames, const char* when) {
        for (int frame = 0; frame < frames; ++frame) {
            pose(frame % 2);
            Draw();
            // The assertion returns from the lambda only, so a mismatch ends this round of frames
            // but not the test. Pictures are compared byte for byte, with no tolerance.
            ASSERT_EQ(picture.rgba, poses[frame % 2].rgba) << "frame " << frame << " " << when;
        }
    };
    drawByTurns(12, "going round the ring");  // more than once round
    // A crowd outgrows the ring; once it is gone, the scene is drawn from the grown one.
    std::vector<GameObject*> crowd;
    const MaterialRef grey = MakeMaterial("Grey", {0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 300; ++i) {
        GameObject& blob = engine->CreateObject("Blob");
        // The 300 blobs share 20 places, 15 on each. That does not matter, as this picture is not
        // compared; only the amount of data counts.
        blob.GetTransform().SetPosition({static_cast<float>(i % 20) * 0.3f - 3, 2, 6});
        blob.GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
        blob.AddComponent<MeshRenderer>(Primitive::Sphere, grey);
        crowd.push_back(&blob);
    }
    Draw();
    // Hiding the crowd brings the scene back to the two stored poses, while the renderer is kept
    // so that its grown stream stays in use.
    for (GameObject* blob : crowd) blob->SetActive(false);
    drawByTurns(12, "after the crowd");
}

TEST_F(RenderTest, MissingPictureDrawsTheMaterialColourAndIsReportedOnce) {
    LogCapture log;
    box->material = MakeMaterial("Painted", {0.9f, 0.1f, 0.1f, 1}, "NoSuchPicture");
    // Drawn twice, since a report made on each frame would only show itself from the second one
    // on.
    Draw();
    Draw();
    const Rgb red = At({0, 1, -0.75f});
    EXPECT_GT(red.r, red.g + 0.3f);
    int reports = 0;
    for (const std::string& line : log.lines) reports += line.find("NoSuchPicture") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderTest, DecalStainsTheGroundInItsColour) {
    GameObject& stain = engine->CreateObject("Stain");
    stain.GetTransform().SetPosition({0, 0, 3});
    // A quarter turn about x lays the decal flat, so its thin third dimension, 0.04, points
    // through the ground.
    stain.GetTransform().SetEulerAngles({90, 0, 0});
    Decal& decal = stain.AddComponent<Decal>();
    decal.material = MakeMaterial("Stain", {1, 0.1f, 1, 1}, "Splash_1");
    decal.size = {3, 3, 0.04f};
    Draw();
    const Rgb stained = At({0, 0, 3});
    EXPECT_GT(stained.r, stained.g + 0.3f);
    EXPECT_GT(stained.b, stained.g + 0.3f);

    // The same decal stays in the scene, so the return of the grass can only come from the fade
    // factor.
    decal.fadeFactor = 0;
    Draw();
    const Rgb faded = At({0, 0, 3});
    EXPECT_GT(faded.g, faded.r) << "a faded decal leaves the grass";
}

}  // namespace
