/*
 * Exercises the window framework on a bare engine, without the game scene: modal entrances and
 * exits, the registry of canvases, and the alert box built on top of both kinds of object. Modals
 * come from small templates registered before each modal test, and time advances only when a test
 * steps the engine, so states in the middle of an animation can be checked. Canvas controllers
 * enter the registry when added to an object and leave it when that object is destroyed, except
 * while quitting.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/AlertManager.h"
#include "ui/BasicModal.h"
#include "ui/UIManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60;

class ModalTest : public ::testing::Test {
protected:
    Engine engine;

    void SetUp() override {
        // Registers one template for each pairing of entrance and destroy flag. For example,
        // FromCenter with true gives "Test/ModalCenterDestroy".
        for (const ModalAppearType type : {ModalAppearType::FromBottom, ModalAppearType::FromCenter}) {
            for (const bool destroy : {false, true}) {
                const std::string path = std::string("Test/Modal") + (type == ModalAppearType::FromBottom ? "Bottom" : "Center") +
                                         (destroy ? "Destroy" : "");
                // Type and flag are captured by value because the template runs later, when the
                // loop variables are gone.
                engine.RegisterTemplate(path, [type, destroy](GameObject& root) {
                    Engine& e = root.GetEngine();
                    GameObject& dim = e.CreateObject("Backdrop", &root);
                    UiImage& image = dim.AddComponent<UiImage>();
                    // Starts transparent, so the dimming measured after Show comes from the
                    // entrance.
                    image.color.a = 0;
                    GameObject& panel = e.CreateObject("Panel", &root);
                    BasicModal& modal = root.AddComponent<BasicModal>();
                    modal.appearType = type;
                    modal.destroyOnHide = destroy;
                    modal.backdrop = &image;
                    // The animation moves this child panel and not the root, so the backdrop does
                    // not slide or grow with it.
                    modal.modal = &panel.AddComponent<RectTransform>();
                    root.SetActive(false);
                });
            }
        }
    }

    // The path must be one of the registered four, since the result is dereferenced without a
    // check.
    BasicModal& Make(const char* path) { return *engine.Instantiate(path)->GetComponent<BasicModal>(); }
    void Run(double seconds) {
        // Advances in whole frames and so may run past the requested time by up to about one
        // frame. Checks near the end of an animation leave room for that.
        const double end = engine.Clock().gameTime + seconds;
        while (engine.Clock().gameTime < end) engine.Step(kFrame);
    }
};

TEST_F(ModalTest, ShowSlidesOrGrowsInAndDimsTheBackdrop) {
    BasicModal& bottom = Make("Test/ModalBottom");
    bottom.Show();
    EXPECT_TRUE(bottom.IsActive());
    EXPECT_FLOAT_EQ(bottom.modal->anchoredPosition.y, BasicModal::kOffScreenY);  // starts below at once
    BasicModal& center = Make("Test/ModalCenter");
    center.Show();
    // Checked before a frame has run: without the start value set at once, the window would flash
    // at full size.
    EXPECT_FLOAT_EQ(center.modal->scale, 0);
    Run(0.6);
    EXPECT_NEAR(bottom.modal->anchoredPosition.y, 0, 1e-3);
    EXPECT_NEAR(center.modal->scale, 1, 1e-4);
    EXPECT_NEAR(bottom.backdrop->color.a, 0.5f, 1e-4);
}

TEST_F(ModalTest, HideIgnoresRepeatsAndShowWhileDismissing) {
    BasicModal& modal = Make("Test/ModalCenter");
    std::vector<bool> toggles;
    // Records the notifications, so that ignored calls can be recognised by the entries they do
    // not add.
    modal.onToggle = [&](bool shown) { toggles.push_back(shown); };
    modal.Show();
    Run(0.5);
    modal.Hide();
    modal.Hide();   // ignored
    modal.Show();   // ignored: still dismissing
    EXPECT_TRUE(modal.WillDismiss());
    Run(0.3);
    EXPECT_FALSE(modal.IsActive());
    EXPECT_FALSE(modal.WillDismiss());
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));

    // Showing a shown modal replays the entrance from its start value.
    modal.Show();
    Run(0.5);
    modal.Show();
    EXPECT_FLOAT_EQ(modal.modal->scale, 0);
    EXPECT_EQ(toggles.back(), true);
    // Two entries from the first round and one for each of the two later Show calls; a replayed
    // entrance notifies again.
    EXPECT_EQ(toggles.size(), 4u);
}

TEST_F(ModalTest, DestroyOnHideRemovesTheModalAfterItsExit) {
    BasicModal& modal = Make("Test/ModalBottomDestroy");
    // The reference turns false once the object is gone, which makes the destruction observable.
    // The plain reference to the modal must not be used after that point.
    Ref<GameObject> object(modal.Owner());
    modal.Show();
    Run(0.6);
    modal.Hide();
    Run(0.3);
    EXPECT_TRUE(object);  // the exit slide takes half a second
    // Together 0.7 s since Hide, past the half second of the slide, with time left for the
    // removal.
    Run(0.4);
    EXPECT_FALSE(object);
}

TEST_F(ModalTest, AShownModalDrawsAboveItsSiblings) {
    GameObject& parent = engine.CreateObject("Windows");
    GameObject* first = engine.Instantiate("Test/ModalCenter", &parent);
    engine.Instantiate("Test/ModalBottom", &parent);
    first->GetComponent<BasicModal>()->Show();
    // Later siblings are drawn over earlier ones. The modal was created first, so Show must have
    // moved it to the last place.
    EXPECT_EQ(&parent.Child(parent.ChildCount() - 1), first);
}

// Empty types are enough because the lookup goes by type alone. FancyHud derives from Hud to test
// that a derived canvas answers for its base.
class Hud : public CanvasController {};
class LoadingScreen : public CanvasController {};
class FancyHud : public Hud {};

TEST(UIManagerTest, CanvasesAreFoundByTypeInRegistrationOrder) {
    Engine engine;
    LoadingScreen* none = nullptr;
    EXPECT_FALSE(UIManager::Instance().TryGetCanvas(none));
    EXPECT_EQ(none, nullptr);
    {
        LogCapture log;
        EXPECT_EQ(UIManager::Instance().GetCanvas<LoadingScreen>(), nullptr);
        EXPECT_TRUE(log.Contains("no LoadingScreen canvas"));
    }
    FancyHud& fancy = engine.CreateObject("Fancy").AddComponent<FancyHud>();
    Hud& plain = engine.CreateObject("Plain").AddComponent<Hud>();
    EXPECT_EQ(UIManager::Instance().GetCanvas<Hud>(), &fancy);  // a derived type counts, first wins
    Hud* found = nullptr;
    EXPECT_TRUE(UIManager::Instance().TryGetCanvas(found));
    EXPECT_EQ(found, &fancy);

    ASSERT_EQ(UIManager::Instance().CanvasCount(), 2u);
    engine.Destroy(fancy.Owner());
    // Destroy is followed by a frame so that the removal can take effect before the registry is
    // counted.
    engine.Step(kFrame);
    EXPECT_EQ(UIManager::Instance().CanvasCount(), 1u) << "a destroyed canvas leaves the registry";
    EXPECT_EQ(UIManager::Instance().GetCanvas<Hud>(), &plain);
    {
        LogCapture log;
        // The first call removes the canvas and the second finds it gone. Repeated or null
        // removals are logged and skipped, so callers need not check first.
        UIManager::Instance().UnregisterCanvas(&plain);
        UIManager::Instance().UnregisterCanvas(&plain);
        EXPECT_TRUE(log.Contains("Does not include, skipping"));
        UIManager::Instance().UnregisterCanvas(nullptr);
        EXPECT_TRUE(log.Contains("Is null, skipping"));
    }
}

TEST(UIManagerTest, ACanvasDestroyedWhileQuittingLeavesTheRegistryAlone) {
    Engine engine;
    Hud& hud = engine.CreateObject("Hud").AddComponent<Hud>();
    // With this flag set the controller does not unregister itself on destruction, so the count
    // stays at 1 although the object is gone.
    hud.isQuitting = true;
    engine.Destroy(hud.Owner());
    engine.Step(kFrame);
    EXPECT_EQ(UIManager::Instance().CanvasCount(), 1u);
}

TEST(CanvasControllerTest, ShowAndHideSwitchTheCanvas) {
    Engine engine;
    GameObject& object = engine.CreateObject("Hud");
    UiCanvasLayer& layer = object.AddComponent<UiCanvasLayer>();
    Hud& hud = object.AddComponent<Hud>();
    hud.canvas = &layer;
    std::vector<bool> toggles;
    hud.OnToggle = [&](bool on) { toggles.push_back(on); };
    // Hide comes first, so both calls change the state, and the recorded order false, true shows a
    // notification for each.
    hud.Hide();
    EXPECT_FALSE(hud.Enabled());
    hud.Show();
    EXPECT_TRUE(hud.Enabled());
    EXPECT_EQ(toggles, (std::vector<bool>{false, true}));
}

TEST_F(ModalTest, AlertShowsItsTextAndABusyIndicatorInsteadOfDismiss) {
    GameObject& root = engine.CreateObject("AlertManager");
    AlertManager& alerts = root.AddComponent<AlertManager>();
    GameObject* box = engine.Instantiate("Test/ModalCenter", &root);
    // The manager's parts are wired by hand here, with the box as its child and the labels and
    // buttons inside the box.
    alerts.alertModal = box->GetComponent<BasicModal>();
    alerts.alertTitleLabel = &engine.CreateObject("Title", box).AddComponent<UiLabel>();
    alerts.alertMessageLabel = &engine.CreateObject("Message", box).AddComponent<UiLabel>();
    alerts.loadingObj = &engine.CreateObject("Busy", box);
    alerts.dismissBtn = &engine.CreateObject("Dismiss", box);

    alerts.ShowAlert("", "连接中", true);
    EXPECT_TRUE(alerts.alertModal->IsActive());
    // Visibility is switched on the label's object, and the next alert has to switch it back on.
    EXPECT_FALSE(alerts.alertTitleLabel->Owner().ActiveSelf());
    EXPECT_EQ(alerts.alertMessageLabel->text, "连接中");
    EXPECT_TRUE(alerts.loadingObj->ActiveSelf());
    EXPECT_FALSE(alerts.dismissBtn->ActiveSelf());

    // The box is still open from the first alert and is reused, so whatever that alert hid or
    // showed must be set again.
    alerts.ShowAlert("Oops", "No network", false);
    EXPECT_TRUE(alerts.alertTitleLabel->Owner().ActiveSelf());
    EXPECT_FALSE(alerts.loadingObj->ActiveSelf());
    EXPECT_TRUE(alerts.dismissBtn->ActiveSelf());
    alerts.DismissAlert();
    Run(0.3);
    EXPECT_FALSE(alerts.alertModal->IsActive());

    // Every ShowModal makes a new child and shows it.
    BasicModal* one = alerts.ShowModal<BasicModal>("Test/ModalCenterDestroy");
    BasicModal* two = alerts.ShowModal<BasicModal>("Test/ModalCenterDestroy");
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    // The new windows hang under the manager and can be open side by side; the second call does
    // not replace the first.
    EXPECT_EQ(one->Owner().Parent(), &root);
    EXPECT_TRUE(one->IsActive());
}

}  // namespace
