#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/render/Material.h"

#include <vector>

// A small particle emitter: bursts of N and continuous emission that can be switched on and off.
// Particles are simulated here (position, velocity, age) so the renderer only draws them.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };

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
    void Play() { emitting = true; }
    void Stop() { emitting = false; }
    bool IsEmitting() const { return emitting; }
    const std::vector<Particle>& Particles() const { return particles; }
    int EmittedTotal() const { return emittedTotal; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Spawn();

    bool emitting = false;
    float emitCredit = 0;
    int emittedTotal = 0;
    std::vector<Particle> particles;
};
