/*
 * Fires a cannon into a small physics scene and checks the launch push, the burst on landing, the
 * reuse of the explosion and the rhythm of the animation. Nothing is taken back from Shoot(), so
 * the helpers look through the scene's root objects for what it left there. A test shoots, steps
 * the engine until the ball's reference turns empty, then looks up the explosion by name.
 */
#include "traps/CannonTrap.h"

#include "platform/render/ParticleSystem.h"
#include "traps/CannonBall.h"
#include "TrapScene.h"

#include <vector>

namespace {

class CannonTrapTest : public TrapScene {
protected:
    // Root order is kept, so callers take back() as the ball shot last. Balls whose destruction is
    // already requested are not filtered out.
    std::vector<CannonBall*> Balls() {
        std::vector<CannonBall*> balls;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            if (auto* ball = engine.CurrentScene().Root(i).GetComponent<CannonBall>()) balls.push_back(ball);
        }
        return balls;
    }
    // Returns the first match, or null when there is none. Switched-off objects count too, so a
    // kept explosion is found while hidden; a child is not found until it is detached.
    GameObject* FindRoot(std::string_view name) {
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            GameObject& root = engine.CurrentScene().Root(i);
            if (root.Name() == name && !root.IsDestroyRequested()) return &root;
        }
        return nullptr;
    }
};

TEST_F(CannonTrapTest, OnePushGivesTheBallForceTimesStepOverMass) {
    CannonTrap& cannon = PlaceTrap<CannonTrap>("CannonTrap", {{"force", 400}});
    cannon.Shoot();
    std::vector<CannonBall*> balls = Balls();
    ASSERT_EQ(balls.size(), 1u);
    Rigidbody* body = balls[0]->Owner().GetComponent<Rigidbody>();
    Frames(1);
    const Vec3 muzzle = cannon.ballSpawnPoint->GetTransform().Forward();
    // One step adds force * step / mass and gravity * step together, so gravity's share is taken
    // off before comparing with the push.
    const Vec3 launch = body->Velocity() - PhysicsWorld::kGravity * kStep;  // gravity had one step too
    EXPECT_NEAR(launch.Length(), 400 * kStep / body->mass, 1e-3f);
    EXPECT_GT(Dot(launch.Normalized(), muzzle), 0.9999f);
}

TEST_F(CannonTrapTest, ABallBurstsAtItsFirstContactAndLeavesItsTrail) {
    Ground();
    CannonTrap& cannon = PlaceTrap<CannonTrap>("CannonTrap");
    cannon.Shoot();
    CannonBall* ball = Balls().at(0);
    GameObject* trail = ball->trailObj.Get();
    ASSERT_NE(trail, nullptr);
    // The reference turns empty once the ball is destroyed, which is what ends the loop below; 150
    // frames are 3 s of flight.
    Ref<GameObject> ballObject = &ball->Owner();

    for (int i = 0; i < 150 && ballObject; ++i) Frames(1);
    ASSERT_FALSE(ballObject) << "the ball never landed";

    EXPECT_EQ(Plays("CannonExplode"), 1);
    GameObject* explosion = FindRoot("Explosion");
    ASSERT_NE(explosion, nullptr);
    // On the ground, a little ahead of the cannon, where the ball touched it.
    EXPECT_NEAR(explosion->GetTransform().Position().y, 0, 0.05f);
    EXPECT_GT(explosion->GetTransform().Position().z, 1);
    EXPECT_EQ(explosion->GetTransform().Rotation(), Quat::Identity());
    // The trail stays behind on its own and fades out.
    ASSERT_TRUE(trail->IsAlive());
    EXPECT_EQ(trail->Parent(), nullptr);
    Seconds(CannonBall::kTrailFadeTime + 0.1f);
    EXPECT_EQ(FindRoot("Trail"), nullptr);
}

// The cannon keeps its explosions: a later ball bursts into a kept one, shown at its own contact as
// a new one would be, with nothing of the last burst left in it.
TEST_F(CannonTrapTest, ALaterBallBurstsIntoAKeptExplosionThatStartsAfresh) {
    Ground();
    CannonTrap& cannon = PlaceTrap<CannonTrap>("CannonTrap");
    // Uses EXPECT, not ASSERT, because a fatal assertion returns without a value and cannot stand
    // in a lambda that returns one. Callers must check the result for null.
    auto burst = [&](Vec3 muzzleAt) {
        cannon.ballSpawnPoint->GetTransform().SetPosition(muzzleAt);
        cannon.Shoot();
        Ref<GameObject> ball = &Balls().back()->Owner();
        for (int i = 0; i < 150 && ball; ++i) Frames(1);
        EXPECT_FALSE(ball) << "the ball never landed";
        GameObject* explosion = FindRoot("Explosion");
        EXPECT_NE(explosion, nullptr);
        return explosion;
    };
    auto particles = [](const GameObject& explosion) {
        std::vector<ParticleSystem*> systems;
        explosion.GetComponentsInChildren(systems, true);
        std::size_t count = 0;
        for (const ParticleSystem* system : systems) count += system->Particles().size();
        return count;
    };
    const Vec3 muzzle = cannon.ballSpawnPoint->GetTransform().Position();
    GameObject* first = burst(muzzle);
    ASSERT_NE(first, nullptr);
    const Vec3 firstAt = first->GetTransform().Position();
    const std::size_t firstParticles = particles(*first);
    EXPECT_GT(firstParticles, 0u);
    Frames(90);  // past its 1.2 s
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(particles(*first), 0u);

    // The muzzle moves 3 units sideways so that an explosion left at its old place would fail the
    // position check.
    GameObject* again = burst(muzzle + Vec3{3, 0, 0});
    ASSERT_EQ(again, first) << "the kept explosion is shown again";
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_NEAR(again->GetTransform().Position().x, firstAt.x + 3, 0.05f);
    EXPECT_EQ(particles(*again), firstParticles);
    EXPECT_EQ(&engine.CurrentScene().Root(engine.CurrentScene().RootCount() - 1), again) << "drawn over older roots";
}

TEST_F(CannonTrapTest, TheRecoilAnimationFiresOncePerCycle) {
    CannonTrap& cannon = PlaceTrap<CannonTrap>("CannonTrap");
    cannon.SetSpeed(10);  // 1.15 cycles a second, the shot half-way through each
    // Two seconds hold 2.3 cycles, with shots at about 0.43 s and 1.30 s; the third would come at
    // 2.17 s. There is no ground here, so both balls are still around to be counted.
    Seconds(2);
    EXPECT_EQ(Balls().size(), 2u);
}

}  // namespace
