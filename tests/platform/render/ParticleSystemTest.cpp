/*
 * Steps particle emitters through fixed frames and compares what they do with drawing switched on
 * and off. The parameterised tests run each emitter setup in engines with the same seed: the first
 * holds a drawn and an undrawn engine side by side, the second switches drawing on midway and
 * looks at positions. A separate test lets an emitter run dry, wakes it in several ways and checks
 * that its particles are born, age and die again.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct EmitterCase {
    const char* name;
    // A burst above maxParticles is allowed and is how the capped case fills up at once.
    int burst;            // emitted once, before the first frame
    float ratePerSecond;  // then continuously
    int maxParticles;
};

// Two engines on one seed: one draws its frames, the other draws none.
class ParticleSystemTest : public testing::TestWithParam<EmitterCase> {
protected:
    // The engines may differ only in whether frames are drawn. Any extra random draw in one of
    // them would shift its stream and fail the final comparison.
    Engine drawn{EngineSettings{{}, 7}};
    Engine undrawn{EngineSettings{{}, 7}};

    static ParticleSystem& AddEmitter(Engine& engine, const EmitterCase& c) {
        GameObject& object = engine.CreateObject("Emitter");
        // Away from the origin, so a particle left at the origin shows up: it would lie about 3.74
        // from the emitter, the square root of 4 + 1 + 9.
        object.GetTransform().SetPosition({2, 1, -3});
        object.GetTransform().SetEulerAngles({30, 45, 0});
        ParticleSystem& system = object.AddComponent<ParticleSystem>();
        system.ratePerSecond = c.ratePerSecond;
        // Set before Emit so that the burst meets this cap: the capped case asks for 30 and has
        // room for 10.
        system.maxParticles = c.maxParticles;
        system.lifetime = 0.5f;
        system.Play();
        system.Emit(c.burst);
        return system;
    }
};

TEST_P(ParticleSystemTest, WithoutDrawnFramesParticlesLiveAndDieAsTheyWouldAndTheRandomStreamIsKept) {
    const EmitterCase& c = GetParam();
    // Switched off before the emitter is added, so even the burst is born undrawn.
    undrawn.SetFramesDrawn(false);
    const ParticleSystem& seen = AddEmitter(drawn, c);
    const ParticleSystem& unseen = AddEmitter(undrawn, c);
    std::size_t most = 0;
    // 90 frames are 1.5 seconds, three times the 0.5 second lifetime, so births and deaths both
    // occur.
    for (int frame = 0; frame < 90; ++frame) {
        drawn.Step(kFrame);
        undrawn.Step(kFrame);
        // An assertion rather than an expectation, because the loop below indexes both lists by
        // the size of one.
        ASSERT_EQ(seen.Particles().size(), unseen.Particles().size()) << c.name << " frame " << frame;
        for (std::size_t i = 0; i < seen.Particles().size(); ++i) {
            // Exact float equality is meant: both engines should do the same arithmetic on the
            // same steps.
            EXPECT_EQ(seen.Particles()[i].age, unseen.Particles()[i].age) << c.name;
            EXPECT_EQ(seen.Particles()[i].lifetime, unseen.Particles()[i].lifetime) << c.name;
        }
        most = std::max(most, seen.Particles().size());
    }
    // Guards against a run in which nothing is emitted and every comparison passes on empty lists.
    EXPECT_GT(most, 0u) << c.name;
    EXPECT_EQ(seen.EmittedTotal(), unseen.EmittedTotal()) << c.name;
    EXPECT_EQ(drawn.GetRandom().Value(), undrawn.GetRandom().Value()) << c.name << ": play would draw other numbers";
}

TEST_P(ParticleSystemTest, ParticlesBornUndrawnAreSeenAtTheEmitterOnceFramesAreDrawn) {
    const EmitterCase& c = GetParam();
    undrawn.SetFramesDrawn(false);
    const ParticleSystem& system = AddEmitter(undrawn, c);
    // Five frames give the continuous case 40 * 5 / 60, about 3.3 particles, and stay well below
    // the lifetime, so no setup is empty here.
    undrawn.Run(5, kFrame);
    ASSERT_FALSE(system.Particles().empty()) << c.name;
    const Vec3 emitter = system.GetTransform().Position();

    undrawn.SetFramesDrawn(true);
    undrawn.Step(kFrame);
    for (const ParticleSystem::Particle& p : system.Particles()) {
        EXPECT_TRUE(p.placed) << c.name;
        // Two frames of travel is the limit. A burst particle moved along since its birth would be
        // six frames out by now, so this tells placing at the emitter from catching up on the
        // missed path.
        EXPECT_LT(Distance(p.position, emitter), system.speed * kFrame * 2) << c.name;
    }
    // Copied by value, since the next step moves the particle. Seven frames in all are about 0.12
    // seconds, so the front particle has not yet reached its lifetime.
    const Vec3 first = system.Particles().front().position;
    undrawn.Step(kFrame);
    EXPECT_GT(Distance(system.Particles().front().position, first), 0) << c.name << ": they move on";
}

// An emitter with nothing to do sleeps through its updates; whatever gives it work again must wake it.
TEST(ParticleSystemSleepTest, AnIdleEmitterWakesForABurstForPlayAndOnEnable) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*wake)(ParticleSystem&);
    };
    const Case cases[] = {
        {"a burst", [](ParticleSystem& s) { s.Emit(5); }},
        {"play", [](ParticleSystem& s) { s.Play(); }},
        {"switched on playing on enable",
         [](ParticleSystem& s) {
             // The flag must be set before the emitter is switched back on, as it is the enabling
             // that reads it.
             s.playOnEnable = true;
             s.SetEnabled(false);
             s.SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        Engine engine;
        ParticleSystem& system = engine.CreateObject("Emitter").AddComponent<ParticleSystem>();
        system.lifetime = 0.2f;
        system.ratePerSecond = 60;
        system.Emit(3);
        engine.Run(30, kFrame);  // the burst dies out: nothing left to do
        ASSERT_TRUE(system.Particles().empty()) << c.what;
        // Further idle frames, so that the emitter is already asleep when it is woken.
        engine.Run(10, kFrame);

        c.wake(system);
        // Read after the wake, so particles counted by the wake call itself do not pass for
        // continuous emission. At 60 per second, three frames should add about three.
        const int emittedBefore = system.EmittedTotal();
        engine.Run(3, kFrame);
        EXPECT_FALSE(system.Particles().empty()) << c.what;
        if (system.IsEmitting()) {
            EXPECT_GT(system.EmittedTotal(), emittedBefore) << c.what << ": no emission";
        }
        for (const ParticleSystem::Particle& p : system.Particles()) {
            EXPECT_GT(p.age, 0) << c.what << ": particles that never age";
        }
        // Half a second again, against a lifetime of 0.2. Emitters still playing keep getting new
        // particles, so only the others must end up empty.
        engine.Run(30, kFrame);
        if (!system.IsEmitting()) {
            EXPECT_TRUE(system.Particles().empty()) << c.what << ": particles that never die";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Emitters, ParticleSystemTest,
                         testing::Values(EmitterCase{"burst", 12, 0, 200}, EmitterCase{"continuous", 0, 40, 200},
                                         // Full: a spawn past the cap draws nothing, so the count decides the stream.
                                         EmitterCase{"capped", 30, 60, 10}),
                         [](const testing::TestParamInfo<EmitterCase>& info) { return std::string(info.param.name); });

}  // namespace
