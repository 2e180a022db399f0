/*
 * Checks the swing of an axe against a formula on the game clock, and the rates of the small
 * turning and following helpers.
 */
#include "traps/SwingingAxe.h"

#include "traps/AutoRotate.h"
#include "traps/FollowObject.h"
#include "traps/SelfRotation.h"
#include "TrapScene.h"

#include <cmath>

namespace {

class SwingingAxeTest : public TrapScene {
protected:
    // Signed swing about the forward axis, in degrees.
    static float Swing(const Transform& t) {
        // Measured from where the down vector ends up: zero when hanging straight, positive
        // towards +x.
        const Vec3 down = t.Rotation() * Vec3{0, -1, 0};
        return std::atan2(down.x, -down.y) * kRadToDeg;
    }
};

TEST_F(SwingingAxeTest, SwingsOnTheGameClockByTheZOfItsRotation) {
    SwingingAxe& axe = engine.CreateObject("Axe").AddComponent<SwingingAxe>();
    SwingingAxe& mirror = engine.CreateObject("Mirror").AddComponent<SwingingAxe>();
    mirror.direction = -1;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // A turn by angle a about z has z / w = tan(a / 2) in its quaternion, so a ratio of 1.5 *
        // sin(2t) gives this angle, at most about 112.6 degrees.
        const float expected = 2 * std::atan(1.5f * std::sin(Now() * 2)) * kRadToDeg;
        ASSERT_NEAR(Swing(axe.GetTransform()), expected, 1e-2f) << "at " << Now();
        ASSERT_NEAR(Swing(mirror.GetTransform()), -expected, 1e-2f);
    }
}

class TrapHelpersTest : public TrapScene {};

TEST_F(TrapHelpersTest, TurnAndFollowAtTheirAuthoredRates) {
    AutoRotate& spinner = engine.CreateObject("Spinner").AddComponent<AutoRotate>();
    spinner.speed = 0.5f;  // 25 degrees a second
    SelfRotation& turner = engine.CreateObject("Turner").AddComponent<SelfRotation>();
    turner.Speed = 30;
    GameObject& target = engine.CreateObject("Target");
    FollowObject& follower = engine.CreateObject("Follower").AddComponent<FollowObject>();
    follower.target = &target;
    follower.offset = {0, 2, 0};
    target.GetTransform().SetPosition({3, 0, 1});

    // Fifty steps are one second: speed counts degrees per step, 0.5 * 50 = 25, while Speed counts
    // degrees per second.
    Frames(50);

    EXPECT_NEAR(spinner.GetTransform().EulerAngles().y, 25, 1e-2f);
    EXPECT_NEAR(turner.GetTransform().EulerAngles().y, 30, 1e-2f);
    EXPECT_EQ(follower.GetTransform().Position(), (Vec3{3, 2, 1}));
}

}  // namespace
