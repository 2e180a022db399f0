#include "platform/ui/UiParticleSystem.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// A particle lands this long after it was emitted at the latest, however it was flung out, so a
// reward counted on arrival is never held up by a stray.
constexpr float kArriveWithin = 1.5f;
constexpr float kMaximumSpeed = 4000;  // canvas px/s

// The centre of the object's rect on the live screen; the screen's centre without a rect.
Vec2 CanvasCentre(const Behaviour& behaviour) {
    const UiCanvas screen = UiSystem::ScreenOf(behaviour.GetEngine());
    const RectTransform* rect = behaviour.Owner().GetComponentInParent<RectTransform>();
    if (!rect) return {screen.width * 0.5f, screen.height * 0.5f};
    return rect->WorldRect({screen.width, screen.height}).Centre();
}

}  // namespace

void UiParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vec2 origin = CanvasCentre(*this);
    Random& random = GetEngine().GetRandom();
    for (int i = 0; i < count; ++i) {
        const float angle = random.Range(0.0f, 6.28318530718f);
        const float speed = random.Range(speedRange.x, speedRange.y);
        Particle particle;
        particle.position = origin;
        particle.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        particle.lifetime = lifetime;
        particle.size = random.Range(sizeRange.x, sizeRange.y);
        particles.push_back(particle);
    }
}

void UiParticleSystem::Update() {
    const float step = Clock().DeltaTime();
    if (step <= 0 || particles.empty()) return;
    // Drag as a decay rate, so the flight is the same at any frame rate.
    const float keep = std::exp(-drag * step);
    for (Particle& particle : particles) {
        particle.velocity = particle.velocity * keep;
        particle.position = particle.position + particle.velocity * step;
        particle.age += step;
    }
    std::erase_if(particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

void UiParticleAttractor::AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }

void UiParticleAttractor::RemoveAllListeners() { listeners.clear(); }

void UiParticleAttractor::LateUpdate() {
    UiParticleSystem* source = system.Get();
    const float step = Clock().DeltaTime();
    if (!source || step <= 0) return;
    std::vector<UiParticleSystem::Particle>& particles = source->MutableParticles();
    if (particles.empty()) return;

    const Vec2 target = CanvasCentre(*this);
    int arrived = 0;
    for (UiParticleSystem::Particle& particle : particles) {
        if (particle.age < delay) continue;
        const Vec2 toTarget = target - particle.position;
        const float distance = toTarget.Length();
        if (distance > 0) particle.velocity = particle.velocity + toTarget * (pull * step / distance);
        if (const float speed = particle.velocity.Length(); speed > kMaximumSpeed) {
            particle.velocity = particle.velocity * (kMaximumSpeed / speed);
        }
        // Homing: close the share of the gap that the time left calls for. Early on it is a
        // nudge under the pull; at the deadline (before the particle would start to fade) it
        // lands the particle.
        const float deadline = std::min(kArriveWithin, particle.lifetime * 0.8f);
        const float left = deadline - particle.age;
        const float share = left > step ? step / left : 1;
        particle.position = particle.position + (target - particle.position) * share;
        if ((target - particle.position).Length() <= arriveRadius) ++arrived;
    }
    if (arrived == 0) return;
    std::erase_if(particles, [&](const UiParticleSystem::Particle& particle) {
        return particle.age >= delay && (target - particle.position).Length() <= arriveRadius;
    });

    // A listener may add listeners or clear them: call the ones there were when the particles landed.
    calling.assign(listeners.begin(), listeners.end());
    for (int i = 0; i < arrived; ++i) {
        for (const std::function<void()>& listener : calling) {
            if (listener) listener();
        }
    }
    calling.clear();
}
