/*
 * Sends a moving body through a pickup and checks that the tag "Player" collects it while another
 * tag leaves it untouched. Collecting destroys the pickup but frees its effect, which is why the
 * test takes the effect's pointer before stepping the engine.
 */
#include "traps/PickupObject.h"

#include "TrapScene.h"

namespace {

// A pickup on the lane with its effect switched off inside it, and a body that walks through it.
class PickupObjectTest : public TrapScene {
protected:
    PickupObjectTest() {
        GameObject& object = engine.CreateObject("Pickup");
        object.GetTransform().SetPosition({0, 0, 3});
        object.AddComponent<SphereCollider>().isTrigger = true;
        pickup = &object.AddComponent<PickupObject>();
        GameObject& fx = engine.CreateObject("PickupFx", &object);
        fx.SetActive(false);
        pickup->pickupFx = &fx;
    }
    // Starts at the origin at 5 units a second, so it reaches the pickup's centre at z = 3 after
    // 0.6 s, well within the second the tests run.
    GameObject& Walker(const char* tag) {
        GameObject& walker = Volume(tag, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        Rigidbody& body = walker.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({0, 0, 5});
        return walker;
    }

    Ref<PickupObject> pickup;
};

TEST_F(PickupObjectTest, APlayerCollectsItAndTheEffectOutlivesIt) {
    Walker("Player");
    GameObject* fx = pickup->pickupFx.Get();
    Seconds(1);
    EXPECT_FALSE(pickup);
    ASSERT_TRUE(fx->IsAlive());
    EXPECT_TRUE(fx->ActiveSelf());
    EXPECT_EQ(fx->Parent(), nullptr);
    EXPECT_EQ(fx->GetTransform().Position(), (Vec3{0, 0, 3}));
}

TEST_F(PickupObjectTest, AnythingElsePassesThrough) {
    Walker("Enemy");
    Seconds(1);
    ASSERT_TRUE(pickup);
    EXPECT_FALSE(pickup->pickupFx->ActiveSelf());
}

}  // namespace
