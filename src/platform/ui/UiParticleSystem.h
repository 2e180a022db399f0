#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>
#include <vector>

// Small picture particles on the UI canvas, burst from the centre of the object's rect and drawn
// by UiSystem in the layer's order. Simulated on game time. Positions are canvas pixels, on the
// live UI system's screen (RectTransform::WorldRect, so not under a world-anchored parent).
class UiParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 24;
    };

    std::string picture = "UiParticle";  // authored
    Color color = Color::White();        // authored
    Vec2 speedRange{300, 700};           // authored: canvas px/s, random per particle
    Vec2 sizeRange{20, 36};              // authored
    float lifetime = 3;                  // authored: a particle no attractor takes fades out then
    float drag = 3;                      // authored: per second

    void Emit(int count);
    const std::vector<Particle>& Particles() const { return particles; }
    std::vector<Particle>& MutableParticles() { return particles; }

protected:
    void Update() override;

private:
    std::vector<Particle> particles;
};

// Pulls the particles of `system` to its own rect centre; each particle that arrives is removed and
// reported once to every listener. Every particle arrives within 1.5 s of its emission (sooner if
// its lifetime is short), wherever it was flung, so rewards counted per arrival all come in.
class UiParticleAttractor : public Behaviour {
public:
    Ref<UiParticleSystem> system;  // authored
    float delay = 0.35f;           // authored: free flight before the pull starts
    float pull = 4000;             // authored: canvas px/s² towards the attractor
    float arriveRadius = 30;       // authored

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();

protected:
    void LateUpdate() override;

private:
    std::vector<std::function<void()>> listeners;
    std::vector<std::function<void()>> calling;  // the listeners of the arrivals being reported
};
