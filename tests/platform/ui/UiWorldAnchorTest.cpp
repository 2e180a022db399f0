#include "platform/ui/UiWorldAnchor.h"

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/UiTestFont.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A camera at the origin looking down +Z with a 90 degree field of view: on a canvas H high, a
// point (x, y, z) shows at (W/2 + H/2 * x/z, H/2 - H/2 * y/z), and one world unit at depth z spans
// H/2/z canvas pixels.
class UiWorldAnchorTest : public testing::Test {
protected:
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    Camera& camera = MakeCamera();
    GameObject& canvas = MakeCanvas();

    Camera& MakeCamera() {
        Camera& made = engine.CreateObject("Camera").AddComponent<Camera>();
        made.fieldOfView = 90;
        made.aspect = 3;  // a stale value from some other window: the canvas's shape must win
        return made;
    }
    GameObject& MakeCanvas() {
        GameObject& object = engine.CreateObject("WorldTexts");
        object.AddComponent<UiCanvasLayer>();
        return object;
    }

    // A world label: RectTransform of `size` plus an image, at `position` under `parent`.
    GameObject& Anchored(const std::string& name, Vec3 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject(name, parent ? parent : &canvas);
        object.GetTransform().SetPosition(position);
        object.AddComponent<RectTransform>().sizeDelta = size;
        object.AddComponent<UiImage>();
        object.AddComponent<UiWorldAnchor>().referenceDistance = 20;
        return object;
    }

    std::optional<UiSystem::Element> ElementOf(const GameObject& object) {
        for (const UiSystem::Element& element : ui.Collect()) {
            if (element.object == &object) return element;
        }
        return std::nullopt;
    }
};

TEST_F(UiWorldAnchorTest, CentresOnTheScreenPointScaledByDepthAndWorldScale) {
    struct Case {
        std::string name;
        Vec3 position;
        float parentScale;   // world scale through a parent object
        float canvasHeight;  // the screen's visible canvas height
        UiRect expected;     // for sizeDelta 100x50
    };
    const std::vector<Case> cases = {
        {"straight ahead at the reference distance", {0, 0, 20}, 1, 1920, {490, 935, 100, 50}},
        {"right and up", {2, 1, 20}, 1, 1920, {586, 887, 100, 50}},
        {"twice as far: half size", {0, 0, 40}, 1, 1920, {515, 947.5f, 50, 25}},
        {"nearer: larger", {0, 0, 10}, 1, 1920, {440, 910, 200, 100}},
        {"scaled up by its parent", {0, 0, 20}, 2, 1920, {440, 910, 200, 100}},
        {"taller phone", {2, 1, 20}, 1, 2160, {598, 1001, 100, 50}},
    };
    for (const Case& c : cases) {
        ui.SetScreen(UiCanvas::ForDrawable(1080, static_cast<int>(c.canvasHeight)));
        GameObject& holder = engine.CreateObject("Holder", &canvas);
        holder.GetTransform().SetLocalScale(Vec3::One() * c.parentScale);
        GameObject& label = Anchored("Label", c.position, {100, 50}, &holder);
        // A child lays out inside the anchored rect, its size scaled with it.
        GameObject& icon = engine.CreateObject("Icon", &label);
        RectTransform& iconRect = icon.AddComponent<RectTransform>();
        iconRect.anchorMin = iconRect.anchorMax = iconRect.pivot = {0, 0};
        iconRect.sizeDelta = {20, 10};
        icon.AddComponent<UiImage>();

        const auto element = ElementOf(label);
        ASSERT_TRUE(element) << c.name;
        ExpectRectNear(element->rect, c.expected, c.name, 0.05f);
        const float scale = c.expected.width / 100;
        EXPECT_NEAR(element->scale, scale, 1e-4f) << c.name;
        const auto child = ElementOf(icon);
        ASSERT_TRUE(child) << c.name;
        ExpectRectNear(child->rect, {c.expected.x, c.expected.y, 20 * scale, 10 * scale}, c.name + " (child)", 0.05f);

        engine.Destroy(holder);
        engine.Step(1.0f / 60);
    }
}

// Skipped means neither drawn nor hit, and its children go with it.
TEST_F(UiWorldAnchorTest, SkippedBehindTheCameraOrWithoutOne) {
    struct Case {
        std::string name;
        Vec3 position;
        std::function<void(Camera&)> change;
    };
    const auto nothing = [](Camera&) {};
    const std::vector<Case> cases = {
        {"behind the camera", {0, 0, -5}, nothing},
        {"nearer than the near clip", {0, 0, 0.2f}, nothing},
        {"camera disabled", {0, 0, 20}, [](Camera& eye) { eye.SetEnabled(false); }},
        {"camera object inactive", {0, 0, 20}, [](Camera& eye) { eye.Owner().SetActive(false); }},
    };
    for (const Case& c : cases) {
        GameObject& label = Anchored("Label", c.position, {100, 50});
        GameObject& child = engine.CreateObject("Child", &label);
        child.AddComponent<RectTransform>().SetStretch();
        child.AddComponent<UiImage>();
        c.change(camera);

        EXPECT_FALSE(ElementOf(label)) << c.name;
        EXPECT_FALSE(ElementOf(child)) << c.name;
        EXPECT_FALSE(ui.Raycast({540, 960})) << c.name;

        engine.Destroy(label);
        camera.SetEnabled(true);
        camera.Owner().SetActive(true);
        engine.Step(1.0f / 60);
        ASSERT_FALSE(ui.Raycast({540, 960})) << "cleaned up";
    }
}

// The same camera the renderer draws through: the current scene's first live camera, not a
// persistent one found later.
TEST_F(UiWorldAnchorTest, FollowsTheRenderCamera) {
    GameObject& kept = engine.CreateObject("KeptCamera");
    kept.AddComponent<Camera>().fieldOfView = 90;
    kept.GetTransform().SetPosition({0, 0, -20});  // would put the label at half size
    engine.DontDestroyOnLoad(kept);
    GameObject& label = Anchored("Label", {0, 0, 20}, {100, 50});

    ExpectRectNear(ElementOf(label).value().rect, {490, 935, 100, 50}, "current scene's camera", 0.05f);
    camera.SetEnabled(false);
    ExpectRectNear(ElementOf(label).value().rect, {515, 947.5f, 50, 25}, "persistent camera once the scene has none", 0.05f);
}

TEST_F(UiWorldAnchorTest, TextScalesWithDistance) {
    if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    const auto textHeightAt = [&](float depth) {
        GameObject& label = Anchored("Label", {0, 0, depth}, {400, 100});
        label.GetComponent<UiImage>()->SetEnabled(false);
        UiLabel& text = label.AddComponent<UiLabel>();
        text.text = "+12";
        text.size = 40;
        DrawList2D list;
        ui.Build(list, *UiTestFont());
        float top = 1e9f, bottom = -1e9f;
        for (const UiVertex& v : list.Vertices()) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        engine.Destroy(label);
        engine.Step(1.0f / 60);
        return bottom - top;
    };
    const float near = textHeightAt(20);
    ASSERT_GT(near, 0);
    EXPECT_NEAR(textHeightAt(40), near / 2, 0.5f);
}

}  // namespace
