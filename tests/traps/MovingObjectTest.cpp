#include "traps/MovingObject.h"

#include "platform/engine/CurvedPath.h"
#include "TrapScene.h"

#include <vector>

namespace {

// A bare kinematic slider, placed 10 units along x and turned so its right runs along world -z.
class MovingObjectTest : public TrapScene {
protected:
    MovingObject& Mover(bool startInvert) {
        GameObject& object = engine.CreateObject("Blade");
        object.SetActive(false);  // authored first, created on switch-on
        object.GetTransform().SetPosition({10, 0, 0});
        object.GetTransform().SetEulerAngles({0, 90, 0});
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.isKinematic = true;
        object.AddComponent<BoxCollider>().isTrigger = true;
        MovingObject& mover = object.AddComponent<MovingObject>();
        mover.rb = &body;
        mover.moveRange = 3;
        mover.SetMoveTime(3);
        mover.startInvert = startInvert;
        object.SetActive(true);
        return mover;
    }
    // Distance along the mover's right from where it was placed.
    static float Offset(const MovingObject& mover) { return -(mover.GetTransform().Position().z); }
};

TEST_F(MovingObjectTest, StrokesEaseBetweenTheEnds) {
    MovingObject& mover = Mover(false);
    Frames(1);
    EXPECT_NEAR(Offset(mover), 3, 1e-3f);  // first at the right end
    EXPECT_NEAR(mover.GetTransform().Position().x, 10, 1e-4f);

    std::vector<float> offsets{Offset(mover)};
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        offsets.push_back(Offset(mover));
    }
    EXPECT_NEAR(offsets[74], 0, 1e-3f);     // half way after 1.5 s
    EXPECT_NEAR(offsets[149], -3, 1e-3f);   // the left end after 3 s
    EXPECT_NEAR(offsets[299], 3, 1e-3f);    // back after 6 s
    // Smooth at the ends: the last step before an end moves far less than a step mid-stroke.
    const float endStep = std::abs(offsets[149] - offsets[148]);
    const float midStep = std::abs(offsets[75] - offsets[74]);
    EXPECT_LT(endStep, midStep * 0.05f);
}

TEST_F(MovingObjectTest, StartInvertBeginsAtTheLeftEndAndGoesRight) {
    MovingObject& mover = Mover(true);
    Frames(1);
    EXPECT_NEAR(Offset(mover), -3, 1e-4f);
    EXPECT_TRUE(mover.MovingToEnd());
    EXPECT_EQ(mover.CurrentTime(), 0);
    Seconds(1.5f);
    EXPECT_NEAR(Offset(mover), 0, 1e-3f);
}

TEST_F(MovingObjectTest, TheOvershootOfTheLastStepIsDropped) {
    MovingObject& mover = Mover(false);
    Frames(1);
    mover.SetCurrentTime(3.15f);
    const bool direction = mover.MovingToEnd();
    Frames(1);
    EXPECT_EQ(mover.CurrentTime(), 0);
    EXPECT_NE(mover.MovingToEnd(), direction);
}

TEST_F(MovingObjectTest, RunsAlongARailFromItsEndAndBack) {
    const std::vector<Vec3> points{{0, 0, 0}, {2, 0, 4}, {6, 0, 4}, {8, 0, 0}};
    GameObject& object = engine.CreateObject("Blade");
    object.SetActive(false);
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.isKinematic = true;
    MovingObject& mover = object.AddComponent<MovingObject>();
    mover.rb = &body;
    mover.SetMoveTime(2);
    // Authored inside the blade: it must be lifted out or it would ride along.
    PathHolder& rail = engine.CreateObject("Rail", &object).AddComponent<PathHolder>();
    rail.path = CurvedPath(points);
    mover.pathSystem = &rail;
    mover.moveOnCurve = true;
    object.SetActive(true);
    EXPECT_EQ(rail.Owner().Parent(), nullptr);

    auto distanceTo = [&object](Vec3 point) { return Distance(object.GetTransform().Position(), point); };
    Frames(1);
    EXPECT_LT(distanceTo(points.back()), 0.01f);
    Frames(49);
    EXPECT_LT(distanceTo(rail.WorldPointAtFraction(0.5f)), 1e-3f);
    Frames(50);
    EXPECT_LT(distanceTo(points.front()), 1e-3f);
    Frames(100);
    EXPECT_LT(distanceTo(points.back()), 0.01f);
}

TEST(StrokeTimeTest, FallsWithTheLogarithmOfTheLevel) {
    struct Case {
        float maxTime;
        int level;
        float stroke;
    };
    for (const Case c : {Case{2, 0, 2}, Case{2, 1, 2 - 1.5f * std::log(2.0f) / std::log(11.0f)}, Case{2, 10, 0.5f},
                         Case{3, 10, 0.5f}, Case{0.5f, 5, 0.5f}}) {
        EXPECT_NEAR(MovingObject::StrokeTime(c.maxTime, c.level), c.stroke, 1e-5f) << c.maxTime << " at level " << c.level;
    }
}

}  // namespace
