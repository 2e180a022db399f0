/*
 * Times a frame step over many animated objects and, separately, a point lookup on a curved path.
 * For the first, the objects share one looping clip, and each has a behaviour that passes its own
 * running time to its Animator through a float parameter. The engine's step then drives both
 * components.
 */
#include "platform/engine/Animator.h"
#include "platform/engine/CurvedPath.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A hammer-like motion: a swinging arm, a head that squashes on impact, two events per cycle.
std::shared_ptr<const AnimationClip> HammerClip() {
    AnimationClip clip{.name = "Hammer", .length = 1, .loop = true};
    clip.Track("Arm").KeyRotation(0, {0, 0, -80}, true).KeyRotation(0.7f, {0, 0, 10}).KeyRotation(1, {0, 0, -80});
    clip.Track("Arm/Head")
        .KeyScale(0, {1, 1, 1})
        .KeyScale(0.7f, {1.2f, 0.8f, 1.2f})
        .KeyScale(0.8f, {1, 1, 1});
    clip.Track("").KeyPosition(0, {0, 0, 0}).KeyPosition(0.7f, {0, -0.1f, 0}).KeyPosition(1, {0, 0, 0});
    clip.AddEvent(0.7f, "Impact").AddEvent(0.9f, "Lift");
    return std::make_shared<const AnimationClip>(std::move(clip));
}

// Supplies the value behind the animator's timeParameter. The wrap comes after SetFloat, so a
// value just over 4 is still passed on once before the count restarts from 0, about four loops of
// the clip.
class TimeDriver : public Behaviour {
public:
    explicit TimeDriver(Animator& animator) : animator(animator) {}

protected:
    void Update() override {
        motionTime += Clock().DeltaTime();
        animator.SetFloat("Time", motionTime);
        if (motionTime > 4) motionTime = 0;
    }

private:
    Animator& animator;
    float motionTime = 0;
};

// One frame of a lane full of animated traps.
void BM_AnimatedTrapsFrame(benchmark::State& state) {
    Engine engine;
    const auto clip = HammerClip();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& trap = engine.CreateObject("Trap" + std::to_string(i));
        // The inner call runs first, so Head hangs under Arm and the names form the path Arm/Head
        // used by the clip's track.
        engine.CreateObject("Head", &engine.CreateObject("Arm", &trap));
        Animator& animator = trap.AddComponent<Animator>();
        animator.timeParameter = "Time";
        animator.Play(clip);
        trap.AddComponent<TimeDriver>(animator);
    }
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatedTrapsFrame)->Arg(25)->Arg(200);

void BM_CurvedPathPointAtFraction(benchmark::State& state) {
    const CurvedPath rail({{0, 0, 0}, {0.2f, 3, 0}, {1, 3, 0}, {10, 0, 0}, {19, -3, 0}, {20, 2, 4}, {12, 0, 8}});
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rail.PointAtFraction(t, EndOfPath::Reverse));
        // After 77 steps t is 1.001 and goes on growing, so later lookups exercise the reversing
        // end.
        t += 0.013f;
    }
}
BENCHMARK(BM_CurvedPathPointAtFraction);

}  // namespace
