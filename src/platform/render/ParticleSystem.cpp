/*
 * Runs particles from birth to removal. Emit and the credit in Update both go through Spawn, which
 * applies the cap and wakes the component. Update then ages, moves and removes particles, and puts
 * the component to sleep once it is neither emitting nor holding any. Particles born undrawn carry
 * placed = false, and anyUnplaced spares other updates the search for them.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Engine.h"

#include <algorithm>

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // Counted before the cap check, so emittedTotal includes births refused for want of room;
    // those draw no random numbers.
    ++emittedTotal;
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    if (particles.capacity() == 0) particles.reserve(static_cast<std::size_t>(maxParticles));
    SetUpdateAsleep(false);
    Random& random = GetEngine().GetRandom();
    if (!GetEngine().FramesDrawn()) {
        // The same draws as a placed particle, in the same order; only the lifetime is kept.
        random.Range(-spread, spread);
        random.Range(-spread, spread);
        random.Range(0.6f, 1.0f);
        particles.push_back({{}, {}, 0, lifetime * random.Range(0.7f, 1.0f), size, false});
        anyUnplaced = true;
        return;
    }
    const Transform& t = GetTransform();
    const Vec3 sideways = t.Right() * random.Range(-spread, spread) + t.Forward() * random.Range(-spread, spread);
    const Vec3 direction = (t.Up() + sideways).Normalized();
    particles.push_back({t.Position(), direction * speed * random.Range(0.6f, 1.0f), 0,
                         lifetime * random.Range(0.7f, 1.0f), size});
}

void ParticleSystem::PlaceUnplaced() {
    const Transform& t = GetTransform();
    for (Particle& p : particles) {
        if (p.placed) continue;
        p.position = t.Position();
        // 0.8 is the middle of the 0.6 to 1.0 range that a placed particle draws from.
        p.velocity = t.Up() * speed * 0.8f;
        p.placed = true;
    }
    anyUnplaced = false;
}

void ParticleSystem::Update() {
    const float dt = Clock().DeltaTime();
    if (emitting) {
        // Carries fractions between updates: at 20 a second and a dt of 0.03, credit goes to 0.6,
        // then 1.2, which spawns one and keeps 0.2.
        emitCredit += ratePerSecond * dt;
        while (emitCredit >= 1) {
            emitCredit -= 1;
            Spawn();
        }
    }
    if (!GetEngine().FramesDrawn()) {
        for (Particle& p : particles) p.age += dt;
    } else {
        // Goes before the move, so a particle born undrawn takes its first step from the emitter.
        if (anyUnplaced) PlaceUnplaced();
        for (Particle& p : particles) {
            p.age += dt;
            p.velocity.y -= gravity * dt;
            p.position += p.velocity * dt;
        }
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // Most emitters of a crowd are idle: nothing to move until the next burst or Play.
    if (!emitting && particles.empty()) SetUpdateAsleep(true);
}
