/*
 * Builds small scenes in an Engine, runs them by fixed steps and checks motion, enter events,
 * layer filtering, rejoining after changes, and sphere queries. ContactLog components record what
 * their objects are told, and the tests compare those records, the transforms and the world's body
 * count with numbers worked out from the shapes' sizes. Simple tests use the fixture's engine and
 * its builders, while table tests make a new Engine for each case so that no contact or body
 * carries over. Most distances lie a few hundredths to either side of touching, so changing a size
 * or a position means working out its neighbours again.
 */
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kStep = Time::kFixedStep;

// Writes down every contact its object receives.
class ContactLog : public Behaviour {
public:
    // The name is copied as a string, so it can still be read after the other object is gone,
    // while the pointers inside the collision are good only as long as that object lives. For a
    // trigger the collision stays empty.
    struct Entry {
        std::string other;
        bool trigger = false;
        Collision collision;
    };
    std::vector<Entry> entries;
    std::function<void(const Collider&)> onTrigger;
    // Also counts into a number the test owns, for a test that reads it after the object is gone.
    int* outlivingCount = nullptr;

    int Count() const { return static_cast<int>(entries.size()); }

protected:
    // Records before it calls the handler, because the handler may switch off or destroy either
    // side and the entry must count even then.
    void OnTriggerEnter(const Collider& other) override {
        Record({other.Owner().Name(), true, {}});
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& collision) override {
        Record({collision.gameObject->Name(), false, collision});
    }

private:
    void Record(Entry entry) {
        entries.push_back(std::move(entry));
        if (outlivingCount) ++*outlivingCount;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    // Initialised from engine, so it has to be declared after it: members are set up in the order
    // of their declaration.
    PhysicsWorld& world = PhysicsWorld::Of(engine);

    GameObject& Object(std::string name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject(std::move(name), parent);
        object.GetTransform().SetPosition(position);
        return object;
    }
    SphereCollider& Sphere(GameObject& object, float radius, bool trigger) {
        auto& sphere = object.AddComponent<SphereCollider>();
        sphere.radius = radius;
        sphere.isTrigger = trigger;
        return sphere;
    }
    BoxCollider& Box(GameObject& object, Vec3 size, bool trigger) {
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // The defaults give a dynamic body without gravity, which stays where a test puts it until
    // something moves it. Tests about falling have to ask for gravity.
    Rigidbody& Body(GameObject& object, bool kinematic = false, bool gravity = false) {
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic = kinematic;
        body.useGravity = gravity;
        return body;
    }
    ContactLog& Log(GameObject& object) { return object.AddComponent<ContactLog>(); }

    // A fixed trigger box and a dynamic trigger sphere with logs, the shape of most game contacts.
    struct Volume {
        // With reference members a Volume can be copied into a vector but not assigned to, and it
        // is usable only while its object and log exist.
        GameObject& object;
        ContactLog& log;
    };
    // Fixed because it gets no Rigidbody. The default size puts the faces 1 away from the
    // position, which is where the contact distances in the tests below come from.
    Volume FixedVolume(std::string name, Vec3 position, Vec3 size = {2, 2, 2}) {
        GameObject& object = Object(std::move(name), position);
        Box(object, size, true);
        return {object, Log(object)};
    }
    // A default mover touches a default volume when their centres are 1 + 0.5 = 1.5 apart along an
    // axis.
    Volume Mover(std::string name, Vec3 position, float radius = 0.5f) {
        GameObject& object = Object(std::move(name), position);
        Body(object);
        Sphere(object, radius, true);
        return {object, Log(object)};
    }

    void Steps(int count) { engine.Run(count, kStep); }
};

// Dereferences the lookup without a check, so the object must still have the component when this
// is called. The same goes for BodyOf.
SphereCollider& SphereOf(GameObject& object) { return *object.GetComponent<SphereCollider>(); }
Rigidbody& BodyOf(GameObject& object) { return *object.GetComponent<Rigidbody>(); }

// A tolerance of 0 asks for exact equality, which the kinematic check in the force test makes use
// of.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- bodies --------------------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBodyLandsOnAFixedBoxWithOneCollisionOnEachSide) {
    // Each shape is 1 tall, so it comes to rest with its centre at y = 1 on the box's top face.
    const struct {
        const char* name;
        std::function<void(GameObject&)> add;
    } shapes[] = {
        {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>(); }},
        {"box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }},
        {"capsule on its side", [](GameObject& o) { o.AddComponent<CapsuleCollider>().direction = 0; }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Engine local;
        GameObject& ground = local.CreateObject("Ground");
        // The top face is at y = 0.5, so a shape reaching 0.5 below its centre rests at y = 1.
        ground.AddComponent<BoxCollider>().size = {10, 1, 10};
        ContactLog& groundLog = ground.AddComponent<ContactLog>();
        GameObject& ball = local.CreateObject("Ball");
        ball.GetTransform().SetPosition({0, 3, 0});
        auto& body = ball.AddComponent<Rigidbody>();
        shape.add(ball);
        ContactLog& ballLog = ball.AddComponent<ContactLog>();

        local.Run(250, kStep);  // a fall of 2 m takes 0.64 s; the rest is lying still
        ExpectNear(ball.GetTransform().Position(), {0, 1, 0}, 0.05f);
        EXPECT_NEAR(body.Velocity().y, 0, 0.05f);

        // One entry although the two stay in touch for the remaining seconds: an enter event marks
        // the start of a contact and is not repeated while the contact lasts.
        ASSERT_EQ(ballLog.Count(), 1);
        const ContactLog::Entry& hit = ballLog.entries[0];
        EXPECT_FALSE(hit.trigger);
        EXPECT_EQ(hit.other, "Ground");
        EXPECT_EQ(hit.collision.gameObject, &ground);
        EXPECT_EQ(hit.collision.collider, ground.GetComponent<BoxCollider>());
        ASSERT_FALSE(hit.collision.contacts.empty());
        for (const ContactPoint& contact : hit.collision.contacts) {
            EXPECT_NEAR(contact.point.y, 0.5f, 0.05f);  // on the top face
            // Half the faller's width plus 0.05. It fits the capsule as well: 2 long with radius
            // 0.5, its straight part runs from x = -0.5 to 0.5, and that is the part lying on the
            // ground.
            EXPECT_LE(std::abs(contact.point.x), 0.55f);  // under the faller
            EXPECT_GT(contact.normal.y, 0.99f);  // from the ground towards the faller
        }

        ASSERT_EQ(groundLog.Count(), 1);
        EXPECT_EQ(groundLog.entries[0].other, "Ball");
        ASSERT_FALSE(groundLog.entries[0].collision.contacts.empty());
        // The same contact seen from the other side. Each log gets the normal pointing towards its
        // own object, so the ground's points down where the ball's points up.
        EXPECT_LT(groundLog.entries[0].collision.contacts[0].normal.y, -0.99f);
    }
}

TEST_F(PhysicsTest, VelocityAndGravityMoveBodiesByTheFixedStep) {
    // With a step of 0.02 s the fall comes to 9.81 * 0.0004 * 1275 = 5.003 m. The continuous
    // formula would give 4.905 m, so the tolerance of 0.001 used below also catches a change in
    // the order of integration.
    constexpr int kSteps = 50;  // one second
    // Semi-implicit Euler: velocity first, then position, so a fall from rest covers g dt^2 n(n+1)/2.
    constexpr float kFall = -9.81f * kStep * kStep * kSteps * (kSteps + 1) / 2;
    const struct {
        const char* name;
        bool kinematic;
        bool gravity;
        bool solid;  // a solid collider puts the body into Bullet's own solver
        Vec3 velocity;
        Vec3 position;
        Vec3 finalVelocity;
    } cases[] = {
        {"drifting", false, false, false, {3, 0, -1}, {3, 0, -1}, {3, 0, -1}},
        {"drifting solid", false, false, true, {3, 0, -1}, {3, 0, -1}, {3, 0, -1}},
        {"falling", false, true, false, {}, {0, kFall, 0}, {0, -9.81f, 0}},
        {"falling solid", false, true, true, {}, {0, kFall, 0}, {0, -9.81f, 0}},
        {"kinematic ignores both", true, true, true, {3, 0, -1}, {}, {3, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        GameObject& object = local.CreateObject("Body");
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic = c.kinematic;
        body.useGravity = c.gravity;
        // Each free motion runs once with a trigger and once with a solid collider. Both must land
        // on the same numbers, so a change to how one kind is moved has to be matched in the
        // other.
        object.AddComponent<SphereCollider>().isTrigger = !c.solid;
        // In the kinematic case this velocity is still reported at the end, yet the body has not
        // moved: a kinematic body keeps the value without being carried by it.
        body.SetVelocity(c.velocity);
        local.Run(kSteps, kStep);
        ExpectNear(object.GetTransform().Position(), c.position, 1e-3f);
        ExpectNear(body.Velocity(), c.finalVelocity, 1e-3f);
    }
}

TEST_F(PhysicsTest, AddForceChangesVelocityInTheNextStepOnly) {
    const Vec3 force{10, 0, 0};
    const struct {
        ForceMode mode;
        // For a force of 10 and a step of 0.02 s the rows come to 0.1, 0.2, 5 and 10. Force and
        // Acceleration are scaled by the step, and only Force and Impulse are divided by the mass,
        // so no two modes share a result.
        float change;  // for a mass of 2
    } modes[] = {
        {ForceMode::Force, 10 * kStep / 2},
        {ForceMode::Acceleration, 10 * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10},
    };
    for (const auto& m : modes) {
        for (bool solid : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(m.mode) << (solid ? " solid" : ""));
            Engine local;
            GameObject& object = local.CreateObject("Body");
            auto& body = object.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.mass = 2;
            object.AddComponent<SphereCollider>().isTrigger = !solid;
            // Takes the body through one step first, so that the force is added to a body already
            // being simulated and the check after it sees the effect of exactly one further step.
            local.Step(kStep);

            body.AddForce(force, m.mode);
            EXPECT_EQ(body.Velocity().x, 0);  // nothing until the step
            local.Step(kStep);
            EXPECT_NEAR(body.Velocity().x, m.change, 1e-5f);
            local.Step(kStep);
            // The second step must leave the velocity as it was. A force that was not cleared
            // after use would double the change here, and damping would shrink it.
            EXPECT_NEAR(body.Velocity().x, m.change, 1e-5f);
        }
    }

    // A kinematic body must drop the force altogether. The impulse would otherwise show within two
    // steps, and the tolerance of 0 lets not even a tiny drift through.
    GameObject& object = Object("Kinematic", {});
    Rigidbody& kinematic = Body(object, true);
    kinematic.AddForce(force, ForceMode::Impulse);
    Steps(2);
    ExpectNear(object.GetTransform().Position(), {}, 0);
}

// The crate spans x = 0.7 to 1.7 and the ledge ends at x = 1, so the crate's centre at 1.2 has
// nothing under it. Staying level at y = 0.5 + 0.5 = 1 is therefore possible only while contacts
// leave the rotation alone, and the rotation is compared exactly.
TEST_F(PhysicsTest, ContactsNeverTurnABody) {
    GameObject& ledge = Object("Ledge", {0, 0, 0});
    Box(ledge, {2, 1, 2}, false);
    // Most of the box hangs past the ledge: free to rotate, it would tip over and fall.
    GameObject& crate = Object("Crate", {1.2f, 1.5f, 0});
    Body(crate, false, true);
    Box(crate, {1, 1, 1}, false);

    Steps(100);
    EXPECT_EQ(crate.GetTransform().Rotation(), Quat::Identity());
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.05f);
}

// Sets the two ways of placing a body side by side: writing the transform shows at once, whereas
// MovePosition waits for the next step. The ground reaches x = -10 to 10, so the ball comes down
// on it after either move.
TEST_F(PhysicsTest, ScriptMovesAndMovePositionPlaceADynamicBody) {
    GameObject& ground = Object("Ground", {0, 0, 0});
    Box(ground, {20, 1, 20}, false);
    GameObject& ball = Object("Ball", {0, 1, 0});
    Rigidbody& body = Body(ball, false, true);
    Sphere(ball, 0.5f, false);
    Steps(10);

    ball.GetTransform().SetPosition({5, 3, 0});
    engine.Step(kStep);
    EXPECT_NEAR(ball.GetTransform().Position().x, 5, 1e-4f);
    // Below 3 after a single step means that gravity acted in the very step that took over the new
    // position.
    EXPECT_LT(ball.GetTransform().Position().y, 3);  // and falling from there

    body.MovePosition({-5, 3, 0});
    EXPECT_NEAR(ball.GetTransform().Position().x, 5, 1e-4f);  // waits for the step
    engine.Step(kStep);
    EXPECT_NEAR(ball.GetTransform().Position().x, -5, 1e-4f);

    Steps(100);
    // At rest where MovePosition put it, which also shows that the requested move was used up and
    // does not hold the ball at y = 3.
    ExpectNear(ball.GetTransform().Position(), {-5, 1, 0}, 0.05f);
}

// --- triggers ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicMovePositionThroughATriggerReportsToBothSides) {
    const struct {
        const char* name;
        bool moverIsTrigger;
        // The gate and the sphere overlap while the sphere's centre is within 0.1 + 0.25 = 0.35 of
        // the origin. Strides of 0.1 stop inside that range several times, while the jump of 6
        // starts and ends 3 away and can be noticed only along its path.
        float stride;  // per step, from x = -3 to x = +3 across a gate 0.2 thick
    } cases[] = {
        {"solid, small steps", false, 0.1f},
        {"trigger, small steps", true, 0.1f},
        {"solid, one jump", false, 6},
        {"trigger, one jump", true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        GameObject& gate = local.CreateObject("Gate");
        auto& gateBox = gate.AddComponent<BoxCollider>();
        gateBox.size = {0.2f, 2, 2};
        gateBox.isTrigger = true;
        ContactLog& gateLog = gate.AddComponent<ContactLog>();
        GameObject& mover = local.CreateObject("Mover");
        mover.GetTransform().SetPosition({-3, 0, 0});
        auto& body = mover.AddComponent<Rigidbody>();
        body.isKinematic = true;
        auto& sphere = mover.AddComponent<SphereCollider>();
        sphere.radius = 0.25f;
        sphere.isTrigger = c.moverIsTrigger;
        ContactLog& moverLog = mover.AddComponent<ContactLog>();
        // Lets the mover be simulated at x = -3 before it is asked to move, so that the jump has a
        // starting point.
        local.Step(kStep);

        // Rounded because 0.1f is not exactly a tenth: a quotient a hair under 60 would be cut to
        // 59 by a plain cast.
        const int moves = static_cast<int>(std::lround(6 / c.stride));
        for (int i = 1; i <= moves; ++i) {
            // Worked out from the index and not added up, so rounding errors do not gather and the
            // last target is exactly x = 3.
            body.MovePosition({-3 + 6.0f * i / moves, 0, 0});
            local.Step(kStep);
        }
        // Spare steps with the mover standing beyond the gate, so a late or repeated entry would
        // show up in the counts.
        local.Run(5, kStep);
        ExpectNear(mover.GetTransform().Position(), {3, 0, 0}, 1e-3f);
        ASSERT_EQ(gateLog.Count(), 1);
        EXPECT_EQ(gateLog.entries[0].other, "Mover");
        EXPECT_TRUE(gateLog.entries[0].trigger);
        ASSERT_EQ(moverLog.Count(), 1);
        EXPECT_EQ(moverLog.entries[0].other, "Gate");
    }
}

// A long jump is swept: what its path passes reports, what only lies inside the jump's bounding box
// does not, however the mover turns on the way.
TEST_F(PhysicsTest, JumpingTriggerMeetsWhatItsPathPassesAndNothingElse) {
    // Targets are placed 0.05 inside the mover's reach or 0.06 outside it. Beside the diagonal the
    // square box reaches 0.707, so a target 0.707 + 0.3 - 0.05 = 0.957 from the path is met and
    // one at 1.067 is not.
    constexpr float kTargetRadius = 0.3f;
    const struct {
        const char* name;
        Vec3 size;  // of the mover's box
        Vec3 from, to;
        // The bar's half length is 1, so half way, turned by 45 degrees, its tip passes well into
        // a target centred 1.1 away in that direction. The target at z = -2 begins at z = -1.7,
        // out of reach at any angle.
        float turn;  // degrees about y during the jump
        std::vector<std::pair<Vec3, bool>> targets;  // where, and whether the jump meets it
    } cases[] = {
        {"diagonal, square box",
         {1, 0.2f, 1},
         {-4, 0, -4},
         {4, 0, 4},
         0,
         {
             {{0, 0, 0}, true},
             // The box's corner reaches 0.707 to either side of the diagonal.
             {Vec3{1, 0, -1}.Normalized() * (0.707f + kTargetRadius - 0.05f), true},
             {Vec3{-1, 0, 1}.Normalized() * (0.707f + kTargetRadius + 0.06f) + Vec3{1, 0, 1}, false},
             {{-1, 0.1f + kTargetRadius - 0.05f, -1}, true},
             {{2, 0.1f + kTargetRadius + 0.06f, 2}, false},
             // Inside the jump's bounding box, far from its path.
             {{3, 0, -3}, false},
             {{-3, 0, 3}, false},
             {{-4, 0, 2}, false},
         }},
        {"along z, flat box, past its long top edge",
         {1, 0.2f, 1},
         {0, 0, -4},
         {0, 0, 4},
         0,
         {
             // Off the edge at x = 0.5, y = 0.1 at 45 degrees: within reach of every face's plane
             // but not of the edge itself.
             {Vec3{0.5f, 0.1f, 0} + Vec3{1, 1, 0}.Normalized() * (kTargetRadius - 0.05f), true},
             {Vec3{0.5f, 0.1f, -1} + Vec3{1, 1, 0}.Normalized() * (kTargetRadius + 0.06f), false},
         }},
        {"along x, a long bar turning a quarter",
         {2, 0.2f, 0.2f},
         {-4, 0, 0},
         {4, 0, 0},
         90,
         {
             // Half way the bar has turned by half, its tip here; it points along x at the start and
             // nearly along z at the end, both times far from here.
             {Quat::Euler({0, 45, 0}) * Vec3{1.1f, 0, 0}, true},
             {{0, 0, -2}, false},
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        std::vector<ContactLog*> logs;
        for (const auto& [position, met] : c.targets) {
            GameObject& target = local.CreateObject("Target");
            target.GetTransform().SetPosition(position);
            // The targets are solid and fixed, and the mover is a trigger on a kinematic body, so
            // what they report is a trigger entry and nothing gets pushed aside.
            target.AddComponent<SphereCollider>().radius = kTargetRadius;
            logs.push_back(&target.AddComponent<ContactLog>());
        }
        GameObject& mover = local.CreateObject("Mover");
        mover.GetTransform().SetPosition(c.from);
        auto& body = mover.AddComponent<Rigidbody>();
        body.isKinematic = true;
        auto& box = mover.AddComponent<BoxCollider>();
        box.size = c.size;
        box.isTrigger = true;
        // Puts the mover into the world at its starting place. Without this step there would be no
        // earlier position to sweep from.
        local.Step(kStep);

        body.MovePosition(c.to);
        // Asked for before the same step as the move, so the turn is spread over the path and not
        // made before or after it.
        body.MoveRotation(Quat::Euler({0, c.turn, 0}));
        // The second step finds the mover at rest at its goal, and it must not add another entry
        // for something met on the way.
        local.Run(2, kStep);
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const Vec3 at = c.targets[i].first;
            SCOPED_TRACE(testing::Message() << "target at " << at.x << ", " << at.y << ", " << at.z);
            EXPECT_EQ(logs[i]->Count(), c.targets[i].second ? 1 : 0);
        }
    }
}

TEST_F(PhysicsTest, TriggerOverlapIsExactForEveryPairOfShapes) {
    using Build = std::function<void(GameObject&)>;
    const Build sphere = [](GameObject& o) { o.AddComponent<SphereCollider>(); };  // radius 0.5
    const Build box = [](GameObject& o) { o.AddComponent<BoxCollider>(); };        // edge 1
    const Build bigBox = [](GameObject& o) { o.AddComponent<BoxCollider>().size = {2, 2, 2}; };
    const Build capsule = [](GameObject& o) { o.AddComponent<CapsuleCollider>(); };  // upright, 2 tall
    const Build lyingCapsule = [](GameObject& o) { o.AddComponent<CapsuleCollider>().direction = 0; };
    // The mover (a trigger on a dynamic body, or a solid one) stands at `at`; the fixed trigger at the origin.
    const struct {
        const char* name;
        Build mover;
        bool moverSolid;
        Build fixed;
        Quat fixedRotation;
        Vec3 at;
        bool overlaps;
    } cases[] = {
        {"sphere against box face", sphere, false, bigBox, {}, {1.45f, 0, 0}, true},
        {"sphere short of box face", sphere, false, bigBox, {}, {1.55f, 0, 0}, false},
        {"sphere deep in box", sphere, false, bigBox, {}, {0.2f, 0, 0}, true},
        {"sphere against turned box corner", sphere, false, bigBox, Quat::Euler({0, 0, 45}), {1.86f, 0, 0}, true},
        {"sphere short of turned box corner", sphere, false, bigBox, Quat::Euler({0, 0, 45}), {1.96f, 0, 0}, false},
        // Both within the turned box's bounds; only one reaches its edge.
        {"sphere against turned box edge", sphere, false, bigBox, Quat::Euler({0, 0, 45}), {1, 1, 0}, true},
        {"sphere short of turned box edge", sphere, false, bigBox, Quat::Euler({0, 0, 45}), {1.1f, 1.1f, 0}, false},
        {"sphere against sphere", sphere, false, sphere, {}, {0.95f, 0, 0}, true},
        {"sphere short of sphere", sphere, false, sphere, {}, {1.05f, 0, 0}, false},
        {"capsule against box", capsule, false, bigBox, {}, {1.45f, 0, 0}, true},
        {"capsule short of box", capsule, false, bigBox, {}, {1.55f, 0, 0}, false},
        {"capsule through box", capsule, false, bigBox, {}, {0, 0, 0}, true},
        {"capsule end against sphere", lyingCapsule, false, sphere, {}, {1.45f, 0, 0}, true},
        {"capsule end short of sphere", lyingCapsule, false, sphere, {}, {1.55f, 0, 0}, false},
        {"box against box", box, false, bigBox, {}, {1.45f, 0, 0}, true},
        {"box short of box", box, false, bigBox, {}, {1.55f, 0, 0}, false},
        {"solid sphere against trigger box", sphere, true, bigBox, {}, {1.45f, 0, 0}, true},
        {"solid sphere short of trigger box", sphere, true, bigBox, {}, {1.55f, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        GameObject& fixed = local.CreateObject("Fixed");
        // Turned before the first step, so the world meets the box in this rotation from the
        // start.
        fixed.GetTransform().SetRotation(c.fixedRotation);
        c.fixed(fixed);
        // The builders leave their colliders solid. The lookup by the base type lets one line
        // serve all the shapes, and the mover is handled the same way below.
        fixed.GetComponent<Collider>()->isTrigger = true;
        ContactLog& fixedLog = fixed.AddComponent<ContactLog>();
        GameObject& mover = local.CreateObject("Mover");
        mover.GetTransform().SetPosition(c.at);
        // Without gravity the mover stays at the distance its row gives; a falling one would drift
        // off it between the steps.
        mover.AddComponent<Rigidbody>().useGravity = false;
        c.mover(mover);
        mover.GetComponent<Collider>()->isTrigger = !c.moverSolid;
        local.Run(2, kStep);
        EXPECT_EQ(fixedLog.Count(), c.overlaps ? 1 : 0);
    }
}

// Box and sphere touch at 1 + 0.5 = 1.5. A stop at 1.505 leaves a gap of 0.005 and one at 1.49 an
// overlap of 0.01. The stops form one continuous walk, so the count expected at each depends on
// those before it, and the rows cannot be reordered.
TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntry) {
    Volume volume = FixedVolume("Volume", {0, 0, 0});  // its face at x = 1
    Volume blob = Mover("Blob", {5, 0, 0});         // radius 0.5
    // Bullet keeps contact points a little past touching; only an overlap enters, and only a real
    // gap leaves, so a hairline either way neither starts nor ends an entry.
    const struct {
        const char* where;
        float x;
        int entries;
    } walk[] = {
        {"far", 5, 0},
        {"a hair short", 1.505f, 0},
        {"overlapping", 1.49f, 1},
        {"a hair apart", 1.505f, 1},
        {"overlapping again", 1.49f, 1},
        {"inside", 0, 1},
        {"inside, elsewhere", -0.5f, 1},
        {"far again", 5, 1},
        {"back in", 1.49f, 2},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(step.where);
        blob.object.GetTransform().SetPosition({step.x, 0, 0});
        // Several steps at each stop, so an entry wrongly repeated while the blob stands still
        // would raise the count.
        Steps(3);
        EXPECT_EQ(volume.log.Count(), step.entries);
        EXPECT_EQ(blob.log.Count(), step.entries);
    }
    EXPECT_EQ(blob.log.entries.back().other, "Volume");
}

// Moves the blob into the volume and takes it out of play within the same frame, before a step
// could see the overlap. It does so for a blob the world has already stepped and for one it has
// not, since the two leave by different states.
TEST_F(PhysicsTest, SwitchedOffOrDestroyedCollidersReportNothingAndLeaveNoBody) {
    const struct {
        const char* name;
        std::function<void(Engine&, GameObject& blob)> act;
        // The volume's own body is the 1 that remains. Destroying just the Rigidbody leaves 2,
        // because the sphere lives on without it.
        std::size_t bodiesLeft;
    } cases[] = {
        {"collider disabled", [](Engine&, GameObject& blob) { SphereOf(blob).SetEnabled(false); }, 1},
        {"object switched off", [](Engine&, GameObject& blob) { blob.SetActive(false); }, 1},
        {"parent switched off", [](Engine&, GameObject& blob) { blob.Parent()->SetActive(false); }, 1},
        {"object destroyed", [](Engine& engine, GameObject& blob) { engine.Destroy(blob); }, 1},
        {"collider destroyed", [](Engine& engine, GameObject& blob) { engine.Destroy(SphereOf(blob)); }, 1},
        // The collider stays as a fixed one, and two fixed colliders never meet.
        {"body destroyed", [](Engine& engine, GameObject& blob) { engine.Destroy(BodyOf(blob)); }, 2},
    };
    for (const auto& c : cases) {
        for (bool joinedFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (joinedFirst ? " after joining" : " before joining"));
            int volumeHeard = 0, blobHeard = 0;  // the blob's log may be destroyed with it
            Engine local;
            GameObject& volume = local.CreateObject("Volume");
            volume.AddComponent<BoxCollider>().isTrigger = true;
            volume.AddComponent<ContactLog>().outlivingCount = &volumeHeard;
            GameObject& parent = local.CreateObject("Parent");
            GameObject& blob = local.CreateObject("Blob", &parent);
            blob.GetTransform().SetPosition({5, 0, 0});
            blob.AddComponent<Rigidbody>().useGravity = false;
            blob.AddComponent<SphereCollider>().isTrigger = true;
            blob.AddComponent<ContactLog>().outlivingCount = &blobHeard;
            // A step while the blob is still far off at x = 5, so it is known to the world but has
            // no contact yet.
            if (joinedFirst) local.Step(kStep);

            blob.GetTransform().SetPosition({0, 0, 0});  // right into the volume
            c.act(local, blob);
            local.Step(0);  // ends a frame without a physics step: destroys are carried out
            local.Run(5, kStep);
            EXPECT_EQ(volumeHeard, 0);
            EXPECT_EQ(blobHeard, 0);
            // Catches a body left behind after its collider went, which silent logs alone would
            // not reveal.
            EXPECT_EQ(PhysicsWorld::Of(local).BodyCount(), c.bodiesLeft);
        }
    }
}

// Goes through switching off and on twice, once with the blob left inside the volume and once with
// it moved away meanwhile. The first must give a new entry, the second none.
TEST_F(PhysicsTest, SwitchedBackOnAColliderRejoinsWhereItsTransformIsAndEntersAgain) {
    Volume volume = FixedVolume("Volume", {0, 0, 0});
    Volume blob = Mover("Blob", {0, 0, 0});
    Steps(2);
    ASSERT_EQ(blob.log.Count(), 1);

    // Pooled objects come back where they were left, inside: that is a new entry.
    blob.object.SetActive(false);
    Steps(2);
    blob.object.SetActive(true);
    Steps(2);
    EXPECT_EQ(blob.log.Count(), 2);
    EXPECT_EQ(volume.log.Count(), 2);

    blob.object.SetActive(false);
    // Moved while switched off. On its return the blob must be placed by its transform; a body
    // that came back at its old place would enter the volume a third time.
    blob.object.GetTransform().SetPosition({10, 0, 0});
    blob.object.SetActive(true);
    Steps(2);
    EXPECT_EQ(blob.log.Count(), 2);
    // The entry count cannot tell where the blob is now, so a small query around x = 10 asks for
    // it directly.
    const std::vector<Collider*> found = world.OverlapSphere({10, 0, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->Owner(), &blob.object);
    // One body each for the volume and the blob: coming back twice has not left extra ones.
    EXPECT_EQ(world.BodyCount(), 2u);
}

// Blobs leave the world when they die and join it again from their pool: Bullet then works in freed
// and reused memory, which must carry no contact from an earlier use and cost no new blocks.
TEST_F(PhysicsTest, BodiesPooledOverAndOverGetOnlyFreshContactsAndNoNewMemory) {
    Volume volume = FixedVolume("Volume", {0, 0, 0}, {14, 2, 2});
    Volume other = FixedVolume("Other", {0, 0, 6}, {14, 2, 2});
    std::vector<Volume> blobs;
    // Side by side, apart from each other, so each hears only the volumes.
    auto spot = [](int i, float z) { return Vec3{-5.25f + 1.5f * static_cast<float>(i), 0, z}; };
    for (int i = 0; i < 8; ++i) blobs.push_back(Mover("Blob" + std::to_string(i), spot(i, 0)));
    auto placeAll = [&](float z) {
        for (int i = 0; i < 8; ++i) blobs[static_cast<std::size_t>(i)].object.GetTransform().SetPosition(spot(i, z));
    };
    auto switchAll = [&](bool on) {
        for (Volume& blob : blobs) blob.object.SetActive(on);
    };
    Steps(2);
    for (const Volume& blob : blobs) ASSERT_EQ(blob.log.Count(), 1);

    // Read at the start of the tenth cycle, when the pools have had time to fill. The checks at
    // the end compare only the change since then, so blocks taken while warming up do not count.
    BulletMemory::Counts atCycle10;
    for (int cycle = 0; cycle < 30; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        if (cycle == 10) atCycle10 = BulletMemory::Read();
        // Off while inside: nothing is heard while switched off, even when moved through another volume.
        switchAll(false);
        // At z = 6 the blobs sit inside the second volume, but switched off. At z = 20 they are
        // clear of both before they are switched on again.
        placeAll(6);
        Steps(2);
        placeAll(20);
        // Back on away from both: no old pair may report.
        switchAll(true);
        Steps(2);
        // The entry from before the loop plus one for each finished cycle: 1 in cycle 0, 2 in
        // cycle 1.
        for (const Volume& blob : blobs) EXPECT_EQ(blob.log.Count(), 1 + cycle);
        EXPECT_EQ(other.log.Count(), 0);
        // Off, then back on inside: one new entry each.
        switchAll(false);
        placeAll(0);
        // Placed first and switched on after, so the blobs rejoin already inside and each must
        // report exactly one new entry.
        switchAll(true);
        Steps(2);
        for (const Volume& blob : blobs) EXPECT_EQ(blob.log.Count(), 2 + cycle);
    }
    // One entry per blob before the loop and one in each of the 30 cycles makes 31, and the volume
    // hears all eight blobs.
    EXPECT_EQ(volume.log.Count(), 8 * 31);
    const BulletMemory::Counts now = BulletMemory::Read();
    EXPECT_GT(now.reused, atCycle10.reused) << "Bullet's blocks go through the lists";
    EXPECT_EQ(now.fromSystem, atCycle10.fromSystem) << "freed proxies and tree nodes are reused";
}

// In each case the two shapes sit in the same place, so distance cannot explain the silence. It
// has to come from the kinds of collider, the shared body or the layers.
TEST_F(PhysicsTest, PairsThatNeverReport) {
    const int swarm = PhysicsWorld::LayerNamed("PhysicsTestSwarm");
    const struct {
        const char* name;
        std::function<void(Engine&, GameObject& a, GameObject& b)> build;
    } cases[] = {
        {"two fixed triggers",
         [](Engine&, GameObject& a, GameObject& b) {
             a.AddComponent<BoxCollider>().isTrigger = true;
             b.AddComponent<SphereCollider>().isTrigger = true;
         }},
        {"two fixed solids",
         [](Engine&, GameObject& a, GameObject& b) {
             a.AddComponent<BoxCollider>();
             b.AddComponent<SphereCollider>();
         }},
        {"kinematic solid in a fixed solid",
         [](Engine&, GameObject& a, GameObject& b) {
             a.AddComponent<BoxCollider>();
             b.AddComponent<Rigidbody>().isKinematic = true;
             b.AddComponent<SphereCollider>();
         }},
        {"two parts of one body",
         [](Engine& engine, GameObject& a, GameObject& b) {
             GameObject& root = engine.CreateObject("Root");
             // Both colliders attach to this one body. It makes them more than fixed shapes, so it
             // is the common owner that keeps them from reporting.
             root.AddComponent<Rigidbody>().isKinematic = true;
             a.SetParent(&root);
             b.SetParent(&root);
             a.AddComponent<BoxCollider>().isTrigger = true;
             b.AddComponent<SphereCollider>().isTrigger = true;
         }},
        {"layers that ignore each other",
         [swarm](Engine& engine, GameObject& a, GameObject& b) {
             PhysicsWorld::Of(engine).SetLayersCollide(swarm, swarm, false);
             for (GameObject* object : {&a, &b}) {
                 object->SetLayer(swarm);
                 // The bodies are dynamic triggers, a pairing that would report if the layers
                 // allowed it.
                 object->AddComponent<Rigidbody>().useGravity = false;
                 object->AddComponent<SphereCollider>().isTrigger = true;
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        GameObject& a = local.CreateObject("A");
        GameObject& b = local.CreateObject("B");
        c.build(local, a, b);
        // The logs go on after the build, on the objects that hold the colliders, and before any
        // step has run.
        ContactLog& aLog = a.AddComponent<ContactLog>();
        ContactLog& bLog = b.AddComponent<ContactLog>();
        local.Run(5, kStep);
        EXPECT_EQ(aLog.Count(), 0);
        EXPECT_EQ(bLog.Count(), 0);
    }
}

// Both movers start inside the volume and overlap each other, so whatever is missing from the logs
// is the work of the layer matrix. The counts add up through the whole test, and each stage relies
// on the ones before.
TEST_F(PhysicsTest, LayerMatrixLetsEnemiesIgnoreEachOtherButNotTheLevel) {
    const int enemy = PhysicsWorld::LayerNamed("PhysicsTestEnemy");
    world.SetLayersCollide(enemy, enemy, false);
    EXPECT_FALSE(world.LayersCollide(enemy, enemy));
    EXPECT_TRUE(world.LayersCollide(enemy, 0));
    Volume volume = FixedVolume("Volume", {0, 0, 0});
    Volume first = Mover("First", {0, 0, 0});
    Volume second = Mover("Second", {0.2f, 0, 0});
    // Set after the colliders were added but before the first step, and that step must already go
    // by the new layer.
    first.object.SetLayer(enemy);
    second.object.SetLayer(enemy);
    Steps(3);
    EXPECT_EQ(volume.log.Count(), 2);
    ASSERT_EQ(first.log.Count(), 1);
    EXPECT_EQ(first.log.entries[0].other, "Volume");
    ASSERT_EQ(second.log.Count(), 1);

    // Allowing the layer to meet itself lets the two existing neighbours enter each other without
    // having moved. Their pairs with the volume must live on through the change.
    world.SetLayersCollide(enemy, enemy, true);
    engine.Step(kStep);
    ASSERT_EQ(first.log.Count(), 2);
    EXPECT_EQ(first.log.entries[1].other, "Second");
    EXPECT_EQ(volume.log.Count(), 2);  // still inside since before: no new entry

    // Layers are read every step: an object moved to another layer collides as that layer.
    world.SetLayersCollide(enemy, 0, false);
    second.object.SetLayer(0);
    // Taken out of the volume and stepped there, so the old contacts end and the return is a fresh
    // entry.
    second.object.GetTransform().SetPosition({5, 0, 0});
    Steps(2);
    second.object.GetTransform().SetPosition({0.2f, 0, 0});
    Steps(2);
    // Volume, First, and the volume again after coming back. The layer Second now has may meet the
    // volume, while First keeps the one that may not.
    ASSERT_EQ(second.log.Count(), 3);
    EXPECT_EQ(second.log.entries[2].other, "Volume");
    EXPECT_EQ(volume.log.Count(), 3);
    EXPECT_EQ(first.log.Count(), 2);  // ignores Default now: neither the volume nor Second
}

// The world looks at kinds every step but at layers and parents only after one was set somewhere;
// each kind of change, made after many quiet steps, must still make the collider or body rejoin.
TEST_F(PhysicsTest, ChangesMadeAfterQuietStepsStillRejoin) {
    struct Case {
        const char* what;
        void (*change)(GameObject& mover, GameObject& rider);
        // Starts from the single entry of the mover. The rider overlaps the volume too, but both
        // are fixed, so it adds nothing until it is carried by a body.
        int volumeEntries;  // the volume's entries after the change
    };
    const Case cases[] = {
        {"nothing changed", [](GameObject&, GameObject&) {}, 1},
        // A rejoined collider is new to the world, so its pair with the volume enters again.
        {"the mover's collider turned solid", [](GameObject& mover, GameObject&) { SphereOf(mover).isTrigger = false; }, 2},
        {"the mover's body turned kinematic", [](GameObject& mover, GameObject&) { BodyOf(mover).isKinematic = true; }, 2},
        // A fixed collider never meets a fixed volume; moved under the body it rides on it and does.
        {"the rider moved under the mover", [](GameObject& mover, GameObject& rider) { rider.SetParent(&mover); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        PhysicsWorld::Of(local);
        // The return type has to be spelled out, since a deduced one would drop the reference and
        // ask for a copy of the object.
        auto object = [&](const char* name, Vec3 at) -> GameObject& {
            GameObject& o = local.CreateObject(name);
            o.GetTransform().SetPosition(at);
            return o;
        };
        GameObject& volume = object("Volume", {0, 0, 0});
        volume.AddComponent<BoxCollider>().isTrigger = true;
        const ContactLog& log = volume.AddComponent<ContactLog>();
        GameObject& mover = object("Mover", {0, 0, 0});
        Rigidbody& body = mover.AddComponent<Rigidbody>();
        body.useGravity = false;
        mover.AddComponent<SphereCollider>().isTrigger = true;
        GameObject& rider = object("Rider", {0.3f, 0, 0});
        rider.AddComponent<SphereCollider>().isTrigger = true;
        // A long run in which nothing is altered, so that anything the world checks only on a
        // change has settled before the change comes.
        local.Run(20, kStep);
        ASSERT_EQ(log.Count(), 1);

        c.change(mover, rider);
        // Exactly one more entry is expected for a rejoin. A higher count would mean that the
        // collider kept on rejoining in the steps after.
        local.Run(2, kStep);
        EXPECT_EQ(log.Count(), c.volumeEntries);
    }
}

// The body sits on the parent and the collider on the child, so this covers finding the body up
// the tree, carrying the collider along as the body turns, and telling both objects of the
// contact.
TEST_F(PhysicsTest, CollidersOnChildrenRideOnTheParentsBody) {
    GameObject& roller = Object("Roller", {0, 0, 0});
    Rigidbody& body = Body(roller, true);
    ContactLog& rollerLog = Log(roller);
    GameObject& blade = Object("Blade", {2, 0, 0}, &roller);
    BoxCollider& bladeBox = Box(blade, {0.5f, 0.5f, 0.5f}, true);
    ContactLog& bladeLog = Log(blade);
    Volume target = FixedVolume("Target", {0, 0, -2}, {0.5f, 0.5f, 0.5f});
    Steps(2);
    EXPECT_EQ(bladeBox.AttachedRigidbody(), &body);
    // The blade at x = 2 and the target at z = -2 are far apart to begin with, so the later entry
    // can come only from the turn.
    EXPECT_EQ(target.log.Count(), 0);

    // A quarter turn about the vertical swings the blade from +x round to -z, onto the target.
    body.MoveRotation(Quat::Euler({0, 90, 0}));
    // A single step has to turn the body, carry the child's transform along and report the
    // contact.
    engine.Step(kStep);
    ExpectNear(blade.GetTransform().Position(), {0, 0, -2}, 1e-4f);
    ASSERT_EQ(target.log.Count(), 1);
    EXPECT_EQ(target.log.entries[0].other, "Blade");
    ASSERT_EQ(bladeLog.Count(), 1);
    EXPECT_EQ(bladeLog.entries[0].other, "Target");
    ASSERT_EQ(rollerLog.Count(), 1);  // the body's object hears of its parts' contacts
    EXPECT_EQ(rollerLog.entries[0].other, "Target");
}

// The volume's handler acts in the middle of delivery, with a second contact still waiting. What
// is switched off or destroyed by then must hear nothing more, including the other half of the
// contact being delivered.
TEST_F(PhysicsTest, HandlersMaySwitchOffOrDestroyEitherSideDuringDelivery) {
    const struct {
        const char* name;
        std::function<void(Engine&, GameObject& volume, const Collider& other)> react;
        // Removing the other side leaves the volume to hear both blobs and remain as the 1 body.
        // Removing itself stops it after the first contact, and the 2 blobs remain.
        int volumeHears;
        std::size_t bodiesAfter;
    } cases[] = {
        {"switches the other off", [](Engine&, GameObject&, const Collider& o) { o.Owner().SetActive(false); }, 2, 1},
        {"destroys the other", [](Engine& engine, GameObject&, const Collider& o) { engine.Destroy(o.Owner()); }, 2, 1},
        {"switches itself off", [](Engine&, GameObject& volume, const Collider&) { volume.SetActive(false); }, 1, 2},
        {"destroys itself", [](Engine& engine, GameObject& volume, const Collider&) { engine.Destroy(volume); }, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Either side may be destroyed on the way, logs with it.
        int volumeHeard = 0;
        int blobsHeard[2] = {0, 0};
        Engine local;
        GameObject& volume = local.CreateObject("Volume");
        volume.AddComponent<BoxCollider>().isTrigger = true;
        ContactLog& volumeLog = volume.AddComponent<ContactLog>();
        volumeLog.outlivingCount = &volumeHeard;
        // Captures by reference, which holds because the engine only runs inside this same pass of
        // the loop.
        volumeLog.onTrigger = [&](const Collider& other) { c.react(local, volume, other); };
        // Both reach into the volume from either side, clear of each other.
        for (int i = 0; i < 2; ++i) {
            GameObject& blob = local.CreateObject(i == 0 ? "First" : "Second");
            // With its faces at 0.5 and blobs of radius 0.5, each blob reaches 0.4 into the
            // volume, and 0.2 is left between the two blobs.
            blob.GetTransform().SetPosition({i == 0 ? -0.6f : 0.6f, 0, 0});
            blob.AddComponent<Rigidbody>().useGravity = false;
            blob.AddComponent<SphereCollider>().isTrigger = true;
            blob.AddComponent<ContactLog>().outlivingCount = &blobsHeard[i];
        }
        local.Run(3, kStep);
        EXPECT_EQ(volumeHeard, c.volumeHears);
        // Zero in all the cases asks that the volume be told before the blob it meets: the
        // reaction must come in time to cancel the blob's half of the contact.
        for (const int heard : blobsHeard) EXPECT_EQ(heard, 0);
        EXPECT_EQ(PhysicsWorld::Of(local).BodyCount(), c.bodiesAfter);
    }
}

// --- queries -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapSphereFindsShapesThatReachIntoIt) {
    using Build = std::function<void(GameObject&)>;
    // These helpers return a builder with its sizes stored by value. The parameters are gone by
    // the time the builder runs, so capturing them by reference would leave it reading dead
    // variables.
    auto sphere = [](float radius, Vec3 center = {}) -> Build {
        return [=](GameObject& o) {
            auto& collider = o.AddComponent<SphereCollider>();
            collider.radius = radius;
            collider.center = center;
        };
    };
    auto box = [](float edge) -> Build {
        return [=](GameObject& o) { o.AddComponent<BoxCollider>().size = Vec3::One() * edge; };
    };
    auto lyingCapsule = [](float radius, float height) -> Build {
        return [=](GameObject& o) {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.direction = 0;
            capsule.radius = radius;
            capsule.height = height;
        };
    };
    const Build uprightCapsule = [](GameObject& o) { o.AddComponent<CapsuleCollider>(); };  // 2 tall
    const Build bodyWithSolidSphere = [](GameObject& o) {
        o.AddComponent<Rigidbody>().useGravity = false;
        o.AddComponent<SphereCollider>().radius = 1;
    };
    // The query: radius 2 around the origin.
    const struct {
        const char* name;
        Build build;
        Vec3 position;
        // On the diagonal the centre at (1.8, 1.8) is 2.546 from the origin. A sphere of radius
        // 0.5 comes no nearer than 2.046 and is missed, while the box's corner at (1.3, 1.3) is
        // 1.838 away and is found. The sphere with the offset centre really sits at x = 1.9.
        bool found;
    } cases[] = {
        {"big sphere, centre outside", sphere(3), {4, 0, 0}, true},
        {"small sphere outside", sphere(0.5f), {0, 0, 3}, false},
        {"box face inside", box(2), {2.9f, 0, 0}, true},
        {"box face outside", box(2), {3.1f, 0, 0}, false},
        {"box face a hair outside", box(2), {3.005f, 0, 0}, false},
        {"capsule end a hair outside", uprightCapsule, {0, 3.005f, 0}, false},
        // Their bounding boxes both reach in; only the box itself does.
        {"sphere beside the diagonal", sphere(0.5f), {1.8f, 1.8f, 0}, false},
        {"box corner on the diagonal", box(1), {1.8f, 1.8f, 0}, true},
        {"lying capsule, side inside", lyingCapsule(0.5f, 3), {0, 0, 2.4f}, true},
        {"thin lying capsule, side outside", lyingCapsule(0.3f, 2), {0, 0, 2.4f}, false},
        {"solid part of a dynamic body", bodyWithSolidSphere, {2.5f, 0, 0}, true},
        {"offset centre", sphere(0.5f, {-2, 0, 0}), {3.9f, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        GameObject& object = local.CreateObject("Shape");
        object.GetTransform().SetPosition(c.position);
        c.build(object);
        // Asked once before any step and once after, with the same answer expected: a query must
        // take in colliders that no step has seen yet.
        EXPECT_EQ(PhysicsWorld::Of(local).OverlapSphere({0, 0, 0}, 2).size(), c.found ? 1u : 0u);
        local.Step(kStep);
        EXPECT_EQ(PhysicsWorld::Of(local).OverlapSphere({0, 0, 0}, 2).size(), c.found ? 1u : 0u);
    }
}

// The names are joined into one string, so a single comparison covers which colliders were found
// as well as their order.
TEST_F(PhysicsTest, OverlapSphereListsWantedLayersInJoiningOrder) {
    const int enemy = PhysicsWorld::LayerNamed("PhysicsTestEnemy");
    std::vector<GameObject*> enemies;
    for (const char* name : {"A", "B", "C"}) {
        GameObject& object = Object(name, {0.5f, 0, 0});
        object.SetLayer(enemy);
        Body(object);
        Sphere(object, 0.5f, true);
        enemies.push_back(&object);
    }
    GameObject& scenery = Object("Scenery", {});
    Box(scenery, {1, 1, 1}, false);
    engine.Step(kStep);

    // Does no step of its own, so the changes further down must reach the query directly.
    auto names = [&](int mask) {
        std::string joined;
        for (Collider* collider : world.OverlapSphere({}, 1, mask)) joined += collider->Owner().Name();
        return joined;
    };
    EXPECT_EQ(names(PhysicsWorld::MaskOf("PhysicsTestEnemy")), "ABC");
    EXPECT_EQ(names(PhysicsWorld::kAllLayers), "ABCScenery");
    EXPECT_EQ(names(PhysicsWorld::MaskOf("Default")), "Scenery");

    enemies[0]->SetActive(false);
    // One object is switched off as a whole and the other only loses its collider, and the query
    // has to leave out both.
    enemies[1]->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(names(PhysicsWorld::kAllLayers), "CScenery");
    enemies[0]->SetActive(true);
    EXPECT_EQ(names(PhysicsWorld::kAllLayers), "CSceneryA");  // back in, so last to have joined

    // The caller's vector is cleared and reused.
    std::vector<Collider*> results{nullptr, nullptr};
    world.OverlapSphere({20, 0, 0}, 1, PhysicsWorld::kAllLayers, results);
    EXPECT_TRUE(results.empty());
}

// The query reaches 2 and the sphere's centre is at 2.3, so its radius has to be at least 0.3.
// Halving either scale gives 0.25 and a miss. With (0.5, 2, 0.5) the largest axis makes the radius
// 1 and the sphere is found.
TEST_F(PhysicsTest, ScaleChangesResizeShapesOnTheNextStep) {
    // A sphere of radius 0.5 whose centre is 2.3 from the query's: its surface reaches 1.8 at scale 1.
    const struct {
        Vec3 scale;
        Vec3 parentScale;
        bool found;
    } cases[] = {
        {{1, 1, 1}, {1, 1, 1}, true},
        {{0.5f, 0.5f, 0.5f}, {1, 1, 1}, false},  // shrunk after hits
        {{1, 1, 1}, {0.5f, 0.5f, 0.5f}, false},  // the parent's scale counts as well
        {{1, 1, 1}, {2, 2, 2}, true},
        {{0.5f, 2, 0.5f}, {1, 1, 1}, true},  // a sphere takes its largest axis
        {{0, 0, 0}, {1, 1, 1}, false},       // grown in from nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y << " under " << c.parentScale.x);
        Engine local;
        GameObject& parent = local.CreateObject("Parent");
        parent.GetTransform().SetPosition({0, 0, 2.3f});
        GameObject& blob = local.CreateObject("Blob", &parent);
        blob.AddComponent<SphereCollider>().isTrigger = true;
        local.Step(kStep);
        // Makes sure that the sphere was in the world at scale 1 first, so the result after the
        // second step is that of a resize and not of a first build.
        ASSERT_EQ(PhysicsWorld::Of(local).OverlapSphere({0, 0, 0}, 2).size(), 1u);

        blob.GetTransform().SetLocalScale(c.scale);
        parent.GetTransform().SetLocalScale(c.parentScale);
        local.Step(kStep);
        EXPECT_EQ(PhysicsWorld::Of(local).OverlapSphere({0, 0, 0}, 2).size(), c.found ? 1u : 0u);
        // The sphere is 1 across at scale 1, so its bounds are as wide as the largest local scale
        // times the parent's: 2 for (0.5, 2, 0.5) and 0.5 under a halved parent.
        EXPECT_NEAR(blob.GetComponent<SphereCollider>()->WorldBounds().Size().x,
                    std::max({c.scale.x, c.scale.y, c.scale.z}) * c.parentScale.x, 1e-5f);
    }
}

// Layer names belong to PhysicsWorld as a whole and not to one engine, so the names used here are
// peculiar to this test to keep clear of those that other tests register.
TEST(PhysicsLayersTest, NamesAreRegisteredOnceAndMasksHoldTheirBit) {
    EXPECT_EQ(PhysicsWorld::LayerNamed("Default"), 0);
    const int first = PhysicsWorld::LayerNamed("PhysicsLayersTestFirst");
    const int second = PhysicsWorld::LayerNamed("PhysicsLayersTestSecond");
    // Number 0 is taken by Default, so a newly registered name has to come out above it.
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(PhysicsWorld::LayerNamed("PhysicsLayersTestFirst"), first);
    EXPECT_EQ(PhysicsWorld::LayerName(first), "PhysicsLayersTestFirst");
    // The number just past the last possible layer gives an empty name and not an error.
    EXPECT_EQ(PhysicsWorld::LayerName(PhysicsWorld::kMaxLayers), "");
    EXPECT_EQ(PhysicsWorld::MaskOf("PhysicsLayersTestSecond"), 1 << second);
}

}  // namespace
