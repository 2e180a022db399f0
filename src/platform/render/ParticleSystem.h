#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/render/Material.h"

#include <vector>

// A small particle emitter: bursts of N and continuous emission that can be switched on and off.
// Particles are simulated here (position, velocity, age) so the renderer only draws them.
//
// While the engine draws no frames, particles only age: each is still born and dies when it would,
// drawing the same numbers from the engine's random source (which play shares), but nothing moves.
// One born then is placed at the emitter, going straight up, at the first update that is drawn.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        bool placed = true;  // false: born while no frame was drawn, not yet where it is seen
    };

    ParticleSystem() { MarkDrawable(); }

    // Authored look and motion.
    MaterialRef material;
    Color color = Color::White();
    bool trails = false;
    Color trailColor = Color::White();
    float ratePerSecond = 20;  // continuous emission
    float lifetime = 0.6f;
    float speed = 3;
    float spread = 0.6f;  // 0: straight along the object's up, 1: any direction of the upper half
    float size = 0.2f;
    float gravity = 4;
    int maxParticles = 200;
    bool playOnEnable = false;

    void Emit(int count);
    // Drops every particle in flight, so a pooled effect shown again starts empty.
    void Clear() {
        particles.clear();
        emitCredit = 0;
        anyUnplaced = false;
    }
    void Play() {
        emitting = true;
        SetUpdateAsleep(false);
    }
    void Stop() { emitting = false; }
    bool IsEmitting() const { return emitting; }
    const std::vector<Particle>& Particles() const { return particles; }
    int EmittedTotal() const { return emittedTotal; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Spawn();
    void PlaceUnplaced();

    bool emitting = false;
    float emitCredit = 0;
    int emittedTotal = 0;
    bool anyUnplaced = false;
    std::vector<Particle> particles;
};
