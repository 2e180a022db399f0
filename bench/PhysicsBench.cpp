#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>

// Counts Bullet's heap allocations (the standard library's are counted for the whole game frame in
// the simulation benchmark), so a steady physics frame can be seen to allocate nothing.
namespace {
std::atomic<long> bulletAllocations{0};

void* CountedAlignedAlloc(std::size_t size, int alignment) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
}  // namespace

namespace {

constexpr float kStep = Time::kFixedStep;
constexpr float kLaneLength = 60;
constexpr float kLaneHalfWidth = 4;
constexpr int kTrapParts = 50;

// Walks an enemy up and down the lane, setting its velocity every physics step as enemies do.
class Walker : public Behaviour {
public:
    Rigidbody* body = nullptr;
    float speed = 2;

protected:
    void FixedUpdate() override {
        const float z = GetTransform().Position().z;
        if (z > kLaneLength) direction = -1;
        if (z < 0) direction = 1;
        body->SetVelocity({0, 0, speed * direction});
    }

private:
    float direction = 1;
};

// A lane of enemies (velocity-driven bodies with trigger spheres on a layer that ignores itself)
// among fixed trigger boxes, warmed up until its pairs and pools have settled.
class Lane {
public:
    explicit Lane(int enemies) : quiet(Log::SetSink([](LogLevel, std::string_view) {})) {
        // Before the world exists, so every Bullet block is freed by the allocator that made it.
        btAlignedAllocSetCustomAligned(CountedAlignedAlloc, std::free);
        engine = std::make_unique<Engine>();
        PhysicsWorld& world = PhysicsWorld::Of(*engine);
        const int enemyLayer = PhysicsWorld::LayerNamed("Enemy");
        world.SetLayersCollide(enemyLayer, enemyLayer, false);
        Random& random = engine->GetRandom();
        for (int i = 0; i < kTrapParts; ++i) {
            GameObject& part = engine->CreateObject("TrapPart");
            part.SetTag("Axe");
            part.GetTransform().SetPosition(
                {random.Range(-kLaneHalfWidth, kLaneHalfWidth), 0.5f, kLaneLength * (i + 0.5f) / kTrapParts});
            auto& box = part.AddComponent<BoxCollider>();
            box.size = {1.5f, 1, 0.4f};
            box.isTrigger = true;
        }
        for (int i = 0; i < enemies; ++i) {
            GameObject& enemy = engine->CreateObject("Enemy");
            enemy.SetLayer(enemyLayer);
            enemy.GetTransform().SetPosition(
                {random.Range(-kLaneHalfWidth, kLaneHalfWidth), 0.5f, random.Range(0.0f, kLaneLength)});
            auto& body = enemy.AddComponent<Rigidbody>();
            body.useGravity = false;
            auto& sphere = enemy.AddComponent<SphereCollider>();
            sphere.radius = 0.4f;
            sphere.isTrigger = true;
            auto& walker = enemy.AddComponent<Walker>();
            walker.body = &body;
            walker.speed = random.Range(1.0f, 3.0f);
        }
        engine->Run(200, kStep);
    }
    ~Lane() {
        engine.reset();
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        Log::SetSink(std::move(quiet));
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    std::unique_ptr<Engine> engine;

private:
    Log::Sink quiet;
};

void Measure(benchmark::State& state, Lane& lane) {
    const long before = bulletAllocations.load();
    for (auto _ : state) lane.engine->Step(kStep);
    state.counters["bulletAllocs/frame"] =
        benchmark::Counter(static_cast<double>(bulletAllocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Of(*lane.engine).BodyCount());
}

// One whole engine frame holding exactly one fixed step: the enemies' fixed updates, the physics
// step and its contacts, and every behaviour's updates.
void BM_FrameWithPhysicsStep(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)));
    Measure(state, lane);
}
BENCHMARK(BM_FrameWithPhysicsStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same frame with the physics step unhooked: the difference is what physics costs.
void BM_FrameWithoutPhysicsStep(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)));
    lane.engine->SetPhysicsStep(nullptr);
    Measure(state, lane);
}
BENCHMARK(BM_FrameWithoutPhysicsStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
