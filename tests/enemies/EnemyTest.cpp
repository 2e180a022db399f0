/*
 * Takes single enemies from the spawner's pool, moves tagged trigger boxes onto them and checks
 * what becomes of their health, size, money, copies, hats and speed. The scene runs at enemy level
 * 0, so the enemies present are those a test takes itself and the copies made by the gate. A
 * typical test starts the quiet game, takes an enemy, lets the first half second pass in which
 * hits do not count, and then touches it. Hats move between enemies through a shared store, so
 * several tests follow one hat object by its address. The last test needs no scene and loads
 * faulty preset files directly.
 */
#include "GameSceneFixture.h"

#include "enemies/EnemyPreset.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/HeapCounter.h"

#include <fstream>

namespace {

// Parking place for the volumes, well away from the corner where Take puts enemies, so that a
// volume meets one only through Touch.
constexpr Vec3 kFarAway{60, 0, 60};

class EnemyTest : public GameSceneFixture {
protected:
    // These three belong to the scene of the latest StartQuietGame and are null before it; a
    // second start replaces them.
    GameObject* axe = nullptr;
    GameObject* gate = nullptr;
    GameObject* finish = nullptr;

    // The volumes are made after StartGame, because they have to live in the scene it builds.
    void StartQuietGame(const std::function<void(GameData&)>& edit = {}) {
        StartGame(edit);  // enemy level 0: nothing spawns by itself
        axe = &MakeVolume("TestAxe", "Axe");
        gate = &MakeVolume("TestGate", "GateX2");
        finish = &MakeVolume("TestFinish", "Finish");
    }

    GameObject& MakeVolume(const char* name, const char* tag) {
        GameObject& object = engine->CreateObject(name);
        // The three volumes differ in nothing but name and tag, so the tag decides how an enemy
        // reacts.
        object.SetTag(tag);
        object.GetTransform().SetPosition(kFarAway);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        // A trigger reports the overlap without pushing the enemy aside.
        box.isTrigger = true;
        box.size = {1, 1, 1};
        return object;
    }

    Enemy& Take(std::size_t presetIndex, Vec3 at = {-30, 0, -30}) { return Take(Spawner()->Presets()[presetIndex], at); }
    // Serves presets that are not in the spawner's list, such as the golden one; the overload by
    // index ends up here as well.
    Enemy& Take(std::shared_ptr<const EnemyPreset> preset, Vec3 at = {-30, 0, -30}) {
        Enemy* enemy = Spawner()->enemyPool->Get();
        enemy->GetTransform().SetPosition(at);
        // The physics body is given the position too, or a reused enemy could be simulated from
        // where it last was.
        enemy->rb->MovePosition(at);
        enemy->ApplyPreset(std::move(preset));
        return *enemy;
    }

    // Puts `volume` on the enemy for one physics step, then takes it away again.
    void Touch(GameObject& volume, Enemy& enemy) {
        // Raised by 0.45, the unit box reaches from 0.05 below the enemy's position to 0.95 above
        // it. The position is read on each call because the enemy keeps moving.
        volume.GetTransform().SetPosition(enemy.GetTransform().Position() + Vec3{0, 0.45f, 0});
        engine->Step(0.02f);
        volume.GetTransform().SetPosition(kFarAway);
        // This second step lets the overlap end, so that the next Touch counts as a new entry and
        // not as a contact that goes on.
        engine->Step(0.02f);
    }

    int PoolKept() const { return Spawner()->enemyPool->CountInactive(); }
};

TEST_F(EnemyTest, HitsWithinHalfASecondOfActivationAreIgnored) {
    const struct {
        double age;
        bool counts;
    } cases[] = {{0.1, false}, {0.4, false}, {0.6, true}, {2.0, true}};
    StartQuietGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        Enemy& enemy = Take(3);  // health 5
        // Stops one step early because Touch adds it: for age 0.6 the wait is 0.58 s and the
        // contact falls at 0.6 s.
        RunSeconds(c.age - 0.02, 0.02f);
        Touch(*axe, enemy);
        EXPECT_FLOAT_EQ(enemy.Health(), c.counts ? 4.0f : 5.0f);
        // The next case needs an enemy activated afresh, as the half second counts from
        // activation.
        enemy.Release();
    }
}

TEST_F(EnemyTest, HealthThreeTakesThreeHitsOfOneOrOneOfThree) {
    for (const int damage : {1, 3}) {
        SCOPED_TRACE(damage);
        // Trap damage is the level plus one, so damage 3 needs level 2; the assertion below holds
        // this to the controller's own value.
        StartQuietGame([damage](GameData& d) { d.DamageLevel = damage - 1; });
        ASSERT_EQ(Controller()->trapDamage, damage);
        Enemy& enemy = Take(2);  // health 3, scale 1.2
        const BigAmount reward(enemy.Preset()->reward);
        RunSeconds(0.6, 0.02f);
        const BigAmount moneyBefore = Data().Money;
        const int hitsToKill = damage == 1 ? 3 : 1;
        // Plays every hit but the last. With damage 3 the first hit already kills, so the loop is
        // skipped.
        for (int hit = 1; hit < hitsToKill; ++hit) {
            Touch(*axe, enemy);
            EXPECT_TRUE(enemy.Owner().ActiveSelf());
            RunSeconds(0.8, 0.02f);  // the shrink tween settles
            // The size falls from 1.2 towards 0.7 in step with the health left: after one hit of 1
            // it is 0.7 + 0.5 × 2/3 = 1.033, after two 0.867.
            const float expected = 0.7f + (1.2f - 0.7f) * (3.0f - static_cast<float>(hit)) / 3.0f;
            EXPECT_NEAR(enemy.GetTransform().LocalScale().x, expected, 1e-3);
        }
        const int keptBefore = PoolKept();
        Touch(*axe, enemy);
        EXPECT_FALSE(enemy.Owner().ActiveSelf());
        EXPECT_EQ(PoolKept(), keptBefore + 1);
        EXPECT_EQ(Data().Money, moneyBefore + reward);
        // The total starts at zero in each new record, so it equals this one reward.
        EXPECT_EQ(Data().TotalMoney, reward);
    }
}

TEST_F(EnemyTest, HitFlashesTheBodyWhiteAndFades) {
    StartQuietGame();
    Enemy& enemy = Take(3);
    RunSeconds(0.6, 0.02f);
    Touch(*axe, enemy);
    const float justHit = enemy.characterRenderer->PropertyBlock().GetFloat("_WhiteTintIntensity");
    // Not quite 1, since the fade has already begun during the steps that Touch runs.
    EXPECT_GT(justHit, 0.8f);
    RunSeconds(0.5, 0.02f);
    EXPECT_FLOAT_EQ(enemy.characterRenderer->PropertyBlock().GetFloat("_WhiteTintIntensity"), 0);
}

TEST_F(EnemyTest, TheGateCopiesOnceAndCopiesNeverCopy) {
    StartQuietGame();
    Enemy& original = Take(1);
    RunSeconds(0.6, 0.02f);
    Touch(*gate, original);
    ASSERT_EQ(Spawner()->activeEnemies.size(), 2u);
    // New enemies are added at the end of the list, so the last entry is the copy. The list holds
    // pointers, so this reference survives when it grows.
    Enemy& copy = *Spawner()->activeEnemies.back();
    EXPECT_TRUE(copy.duped);
    EXPECT_FALSE(original.duped);
    EXPECT_EQ(copy.Preset(), original.Preset());

    // Walk the copy away from the original so the gate meets only one of them.
    const Vec3 aside = copy.GetTransform().Position() + Vec3{8, 0, 0};
    // Both the transform and the body move, and the step after them settles the new place before
    // the gate arrives.
    copy.GetTransform().SetPosition(aside);
    copy.rb->MovePosition(aside);
    engine->Step(0.02f);
    LogCapture log;
    Touch(*gate, copy);
    // Shows that the gate did meet the copy, so the unchanged count below is a refusal and not a
    // miss.
    EXPECT_TRUE(log.Contains("Duplicate: True"));
    EXPECT_EQ(Spawner()->activeEnemies.size(), 2u);
    Touch(*gate, original);  // the original doubles on every entry
    EXPECT_EQ(Spawner()->activeEnemies.size(), 3u);
}

TEST_F(EnemyTest, FinishReturnsTheEnemyUnpaid) {
    StartQuietGame();
    Enemy& enemy = Take(0);
    // Waits out the half second, so that the early grace for hits cannot influence the result.
    RunSeconds(0.6, 0.02f);
    Touch(*finish, enemy);
    EXPECT_FALSE(enemy.Owner().ActiveSelf());
    // A new record starts with 6 money, so nothing was added.
    EXPECT_EQ(Data().Money, BigAmount(6));
    EXPECT_EQ(Data().TotalMoney, BigAmount(0));
}

TEST_F(EnemyTest, HatsFollowThePresetAndNeverPileUpOnReuse) {
    StartQuietGame();
    auto hatCount = [&](Enemy& enemy) {
        engine->Step(0.02f);  // replaced hats are destroyed at the end of the frame
        return enemy.hatRoot->ChildCount();
    };
    Enemy& enemy = Take(12);  // crown
    EXPECT_EQ(hatCount(enemy), 1u);
    // Applying the same preset again must leave one hat, not stack a second.
    enemy.ApplyPreset(Spawner()->Presets()[12]);
    EXPECT_EQ(hatCount(enemy), 1u);
    enemy.Release();
    Enemy& reused = Take(0);  // no hat
    // The rest is about a used body, so the test stops if the pool hands out a different enemy.
    ASSERT_EQ(&reused, &enemy);
    EXPECT_EQ(hatCount(reused), 0u);
    EXPECT_FALSE(reused.goldenShine->IsEmitting());
}

// A hat is built only when the preset's hat differs from the one already worn.
TEST_F(EnemyTest, AHatOfTheSameKindStaysOnAndAnotherKindReplacesIt) {
    StartQuietGame();
    struct Case {
        int preset;
        bool hatWorn;
        bool sameHatObject;  // as before this preset
    };
    // The rows build on each other: one enemy goes through them in order, and sameHatObject
    // compares with the row before.
    const Case cases[] = {
        {4, true, false},   // cap
        {5, true, true},    // another preset with a cap
        {4, true, true},
        {6, true, false},   // beanie
        {12, true, false},  // crown
        {0, false, false},  // none
        {12, true, false},
    };
    Enemy& enemy = Take(0);
    const GameObject* worn = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset);
        enemy.ApplyPreset(Spawner()->Presets()[static_cast<std::size_t>(c.preset)]);
        engine->Step(0.02f);  // replaced hats are destroyed at the end of the frame
        ASSERT_EQ(enemy.hatRoot->ChildCount(), c.hatWorn ? 1u : 0u);
        const GameObject* now = c.hatWorn ? &enemy.hatRoot->Child(0) : nullptr;
        if (c.hatWorn) {
            EXPECT_EQ(now == worn, c.sameHatObject);
        }
        // After a hatless row this is null, so the crown that follows counts as a different object
        // even if it is the one worn earlier.
        worn = now;
    }
}

// A hat another blob took off is worn again as if new: on the new wearer only, switched on, at the
// pose a freshly built one has; once every kind has been worn, changing presets builds nothing.
TEST_F(EnemyTest, AHatTakenOffOneBlobIsWornByTheNextAsIfNew) {
    StartQuietGame();
    constexpr std::size_t kCrown = 12, kCap = 4, kBeanie = 6, kHatless = 0;
    // Built from the same preset hat and never worn, it supplies the local pose that the reused
    // crown must have again.
    GameObject& fresh = *engine->Instantiate(Spawner()->Presets()[kCrown]->hat);
    Enemy& first = Take(kCrown, {-30, 0, -30});
    // Placed apart from the first blob, so a crown left hanging at the old wearer would fail the
    // distance check.
    Enemy& second = Take(kHatless, {-20, 0, -24});
    GameObject* crown = &first.hatRoot->Child(0);
    first.ApplyPreset(Spawner()->Presets()[kCap]);
    engine->Step(0.02f);
    // The crown is put away rather than destroyed, which is why its address may still be used
    // below.
    EXPECT_FALSE(crown->ActiveInHierarchy());

    second.ApplyPreset(Spawner()->Presets()[kCrown]);
    engine->Step(0.02f);
    ASSERT_EQ(second.hatRoot->ChildCount(), 1u);
    EXPECT_EQ(&second.hatRoot->Child(0), crown);
    EXPECT_TRUE(crown->ActiveInHierarchy());
    EXPECT_EQ(crown->Parent(), second.hatRoot.Get());
    const Transform& worn = crown->GetTransform();
    EXPECT_EQ(worn.LocalPosition(), fresh.GetTransform().LocalPosition());
    EXPECT_EQ(worn.LocalRotation(), fresh.GetTransform().LocalRotation());
    EXPECT_EQ(worn.LocalScale(), fresh.GetTransform().LocalScale());
    EXPECT_LT(Distance(worn.Position(), second.hatRoot->GetTransform().Position()), 1e-4f);
    ASSERT_EQ(first.hatRoot->ChildCount(), 1u);
    EXPECT_NE(&first.hatRoot->Child(0), crown);

    // Second runs two places ahead of first, so they mostly wear different kinds. At i = 5,
    // though, first takes a cap while second still wears one, so a single hat per kind would not
    // do and the rounds before the measurement must build both.
    const std::size_t cycle[] = {kCap, kBeanie, kCrown, kHatless, kBeanie, kCap};
    auto wearAll = [&] {
        for (std::size_t i = 0; i < std::size(cycle); ++i) {
            first.ApplyPreset(Spawner()->Presets()[cycle[i]]);
            second.ApplyPreset(Spawner()->Presets()[cycle[(i + 2) % std::size(cycle)]]);
        }
    };
    wearAll();
    wearAll();  // the rack's lists have reached their longest
    // No frame is stepped between the two readings, so the difference comes from changing presets
    // alone.
    const long long before = HeapCounter::Allocations();
    wearAll();
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
}

// A blob returned to the pool holds no hat: the next blob of that kind, whichever it is, wears it.
TEST_F(EnemyTest, AReturnedBlobHandsItsHatToTheNextBlobOfThatKind) {
    StartQuietGame();
    Enemy& first = Take(12);
    Enemy& second = Take(0, {-20, 0, -24});
    GameObject* crown = &first.hatRoot->Child(0);
    first.Release();
    // Read without a step in between: the hat must leave the blob during the release itself.
    EXPECT_EQ(first.hatRoot->ChildCount(), 0u);
    second.ApplyPreset(Spawner()->Presets()[12]);
    engine->Step(0.02f);
    ASSERT_EQ(second.hatRoot->ChildCount(), 1u);
    EXPECT_EQ(&second.hatRoot->Child(0), crown);
    EXPECT_TRUE(crown->ActiveInHierarchy());
}

// A kept hat that was destroyed meanwhile (its scene went, or someone else removed it) is passed over.
TEST_F(EnemyTest, AKeptHatDestroyedMeanwhileIsPassedOver) {
    StartQuietGame();
    Enemy& enemy = Take(12);
    // Held through a Ref, which turns false once its object is gone; a plain pointer would be left
    // dangling by the Destroy below.
    Ref<GameObject> crown(&enemy.hatRoot->Child(0));
    // Taking the hat off first puts the crown among the kept ones, where the later request for a
    // crown would find it.
    enemy.ApplyPreset(Spawner()->Presets()[0]);
    engine->Destroy(*crown);
    engine->Step(0.02f);
    enemy.ApplyPreset(Spawner()->Presets()[12]);
    engine->Step(0.02f);
    ASSERT_EQ(enemy.hatRoot->ChildCount(), 1u);
    EXPECT_TRUE(enemy.hatRoot->Child(0).ActiveInHierarchy());
    EXPECT_FALSE(crown);
}

TEST_F(EnemyTest, FreshEnemiesDashAtFiveTimesTheirSpeedWhateverTheBonus) {
    StartQuietGame();
    Enemy& enemy = Take(0);
    enemy.speedMultiplier = 2;
    engine->Step(0.02f);
    // The multiplier of 2 plays no part during the dash: the speed is 5 × moveSpeed, not 10 ×.
    EXPECT_NEAR(enemy.rb->Velocity().Length(), 5 * enemy.moveSpeed, 1e-3);
    RunSeconds(0.3, 0.02f);
    // The dash is over by now and the frames in between have eased the multiplier, so it is set to
    // 2 again just before the measured step.
    Spawner()->UpdateSpeed(2);
    engine->Step(0.02f);  // the physics step runs before this frame's updates ease the bonus
    EXPECT_NEAR(enemy.rb->Velocity().Length(), enemy.moveSpeed * 2, 1e-3);
}

TEST_F(EnemyTest, GoldenKillPaysNoMoneyAndPlaysNothing) {
    StartQuietGame([](GameData& d) { d.Stage = 2; });
    // Loaded by path, since the spawner's list holds no golden preset.
    Enemy& enemy = Take(engine->Content().Load<EnemyPreset>(EnemyPresetSet::kGoldenPath));
    ASSERT_TRUE(enemy.Preset()->isGolden);
    EXPECT_TRUE(enemy.goldenShine->IsEmitting());
    RunSeconds(0.6, 0.02f);
    const BigAmount money = Data().Money;
    // At most three hits, ending early once the enemy is gone, so that no touch is spent on one
    // already returned.
    for (int hit = 0; hit < 3 && enemy.Owner().ActiveSelf(); ++hit) Touch(*axe, enemy);
    EXPECT_FALSE(enemy.Owner().ActiveSelf());
    EXPECT_EQ(Data().Money, money);
    // Gold is credited coin by coin by the HUD's coin effect; without a HUD nothing is credited.
    EXPECT_EQ(Data().Gold, BigAmount(0));
}

TEST(EnemyPresetTest, HostilePresetFilesAreDataErrorsNamingTheField) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // The two huge health and scale numbers fail at different stages: 1e999 overflows a double and
    // is refused by the parser, while 1e39 parses but exceeds the float limit of about 3.4e38 and
    // is caught by the field check. The reward 18446744073709551615 is 2^64 - 1, beyond a signed
    // 64-bit integer.
    const Case cases[] = {
        {R"({"health": 1e999, "material": {"color": [1, 1, 1]}})", "not valid JSON"},
        {R"({"health": "tough", "material": {"color": [1, 1, 1]}})", "field 'health': expected a number, found string"},
        {R"({"scale": 1e39, "material": {"color": [1, 1, 1]}})", "field 'scale': number beyond the range of a 32-bit float"},
        {R"({"reward": 18446744073709551615, "material": {"color": [1, 1, 1]}})", "field 'reward': integer out of range"},
        {R"({"reward": 2.5, "material": {"color": [1, 1, 1]}})", "field 'reward': expected an integer, found number"},
        {R"({"isGolden": "yes", "material": {"color": [1, 1, 1]}})", "field 'isGolden': expected true or false"},
        {R"({"splatColor": [1, "red", 0], "material": {"color": [1, 1, 1]}})", "field 'splatColor'"},
        {R"({"health": 1})", "field 'material': missing"},
        {R"({"material": "rubber"})", "field 'material': expected an object, found string"},
        {R"({"material": {"color": [1e999, 0, 0]}})", "not valid JSON"},
        {R"({"material": {"color": [1, 1, 1], "texture": 4}})", "field 'material.texture': expected a string"},
        {R"([])", "expected an object, found array"},
    };
    TempFolder folder;
    Resources content(folder.Path());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a file name of its own, so no result can come from an earlier load of the
        // same path.
        const std::string path = "Enemies/Enemy_" + std::to_string(index++);
        std::filesystem::create_directories(folder.Path() / "Enemies");
        std::ofstream(content.FileOf(path)) << c.text;
        LogCapture log;
        // A bad file yields null and a log line, not an exception; the line has to name the file
        // as well as the fault.
        EXPECT_EQ(content.Load<EnemyPreset>(path), nullptr);
        EXPECT_TRUE(log.Contains(content.FileOf(path).string() + ": ")) << log.All();
        EXPECT_TRUE(log.Contains(c.fault)) << log.All();
    }
}

}  // namespace
