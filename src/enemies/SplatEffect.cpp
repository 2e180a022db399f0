#include "enemies/SplatEffect.h"

#include "enemies/AssetManager.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

void SplatEffect::OnCreate() {
    if (const Decal* decal = splatDecal.Get()) {
        authoredSize = decal->size;
        authoredFade = decal->fadeFactor;
    }
}

void SplatEffect::OnEnable() {
    Engine& engine = GetEngine();
    Random& random = engine.GetRandom();
    if (ParticleSystem* particles = particleSystem.Get()) particles->Clear();
    if (Decal* decal = splatDecal.Get()) {
        // A reused stain starts as small and as opaque as a new one.
        decal->size = authoredSize;
        decal->fadeFactor = authoredFade;
        decal->GetTransform().SetEulerAngles({90, 0, static_cast<float>(random.Range(0, 360))});
        Ref<Decal> target(decal);
        const float finalSize = random.Range(0.8f, 1.1f);
        // A pop: grows, overshoots a little and settles on the target size, never shrinking back
        // towards nothing on the way (a flash easing would blink).
        engine.Tweens()
            .Value(0, finalSize, 0.2f,
                   [target](float size) {
                       if (target) target->size = {size, size, 0.04f};
                   })
            .SetDelay(0.3f)
            .SetEase(Ease::OutBack)
            .SetTarget(Life(), this);
    }
    clearCall = engine.GetScheduler().Call(3.0, [this] { Clear(); }, false, Life());
}

void SplatEffect::OnDisable() {
    // Nothing of this showing may play on into the next.
    GetEngine().Tweens().KillTarget(this);
    GetEngine().GetScheduler().Cancel(clearCall);
}

void SplatEffect::SetColor(MaterialRef particleMaterial, Color color) {
    const std::string id = fmt::format("Splash_{}", GetEngine().GetRandom().Range(1, 6));
    if (Decal* decal = splatDecal.Get()) decal->material = AssetManager::Instance().GetDecalMaterial(id, color);
    if (ParticleSystem* particles = particleSystem.Get()) {
        particles->material = std::move(particleMaterial);
        particles->trailColor = color;
    }
}

void SplatEffect::Clear() {
    Ref<Decal> target(splatDecal);
    if (Decal* decal = target.Get()) decal->fadeFactor = 1;
    Ref<SplatEffect> self(this);
    GetEngine()
        .Tweens()
        .Value(1, 0, 0.5f,
               [target](float opacity) {
                   if (target) target->fadeFactor = opacity;
               })
        .SetDelay(0.2f)
        .SetEase(Ease::InCirc)
        .SetTarget(Life(), this)
        .OnComplete([self] {
            if (!self) return;
            if (self->onFaded) {
                self->onFaded(*self);
            } else {
                self->GetEngine().Destroy(self->Owner());
            }
        });
}
