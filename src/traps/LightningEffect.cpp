/*
 * Plays one lightning strike and readies the object for another. OnCreate records the authored
 * look, Show starts the fades, the hit timer and the flash, and Remove either destroys the object
 * or hands it to its pool. Being switched off cancels what is still running; Rest then restores
 * the recorded state.
 */
#include "traps/LightningEffect.h"

#include "platform/engine/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace {
// Clear red rather than clear black: the bolt flushes in from red and dies out through it.
constexpr Color kTransparent{1, 0, 0, 0};
}  // namespace

// Recorded before a strike changes these values, because Rest needs them to undo what Show did.
void LightningEffect::OnCreate() {
    if (const LineRenderer* line = lineRenderer.Get()) {
        authoredStartColor = line->startColor;
        authoredEndColor = line->endColor;
    }
    if (const SphereCollider* sphere = sphereCollider.Get()) authoredHitPosition = sphere->GetTransform().LocalPosition();
}

void LightningEffect::Show(Vec3 start, Vec3 end) {
    Engine& engine = GetEngine();
    if (LineRenderer* line = lineRenderer.Get()) {
        const Color shown = color;
        auto blend = [line](Color from, Color to) {
            return [line, from, to](float t) { line->startColor = line->endColor = Lerp(from, to, t); };
        };
        // The line reaches full colour at 0.1 s, holds it until 0.25 s and is gone at 0.5 s. Both
        // tweens carry the line as their target, which is how OnDisable finds and kills them.
        engine.Tweens().Value(0, 1, kFadeIn, blend(kTransparent, shown)).SetTarget(line->Life(), line);
        engine.Tweens().Value(0, 1, kFadeOut, blend(shown, kTransparent)).SetDelay(kFadeOutDelay).SetTarget(line->Life(), line);
        line->SetPositions({start, end});
    }
    if (SphereCollider* sphere = sphereCollider.Get()) {
        // The sphere is expected to be enabled already, as built or as Rest left it; Show only
        // moves it and schedules its switching off.
        sphere->GetTransform().SetPosition(end);
        // Held as a Ref because the sphere may be gone when the call fires.
        Ref<SphereCollider> hit = sphere;
        hitCall = engine.GetScheduler().Call(
            kHitTime,
            [hit] {
                if (SphereCollider* live = hit.Get()) live->SetEnabled(false);
            },
            true, Life());
    }
    if (GameObject* fx = explodeFx.Get()) {
        fx->GetTransform().SetPosition(end);
        fx->SetActive(true);
    }
}

void LightningEffect::Remove() {
    if (!onRemoved) {
        GetEngine().Destroy(Owner());
        return;
    }
    onRemoved(*this);
    // The callback decides whether the object is switched off; one still active is left as it is,
    // since Rest must run only on a resting object.
    if (!Owner().ActiveInHierarchy()) Rest();
}

void LightningEffect::OnDisable() {
    // Nothing of this strike may play on into the next.
    if (LineRenderer* line = lineRenderer.Get()) GetEngine().Tweens().KillTarget(line);
    // Otherwise a call left from this strike could disable the sphere early in the next one.
    GetEngine().GetScheduler().Cancel(hitCall);
}

void LightningEffect::Rest() {
    // Switched off first: switching these on while live would put the sphere in the world and burst
    // the flash.
    if (LineRenderer* line = lineRenderer.Get()) {
        line->startColor = authoredStartColor;
        line->endColor = authoredEndColor;
    }
    if (SphereCollider* sphere = sphereCollider.Get()) {
        sphere->GetTransform().SetLocalPosition(authoredHitPosition);
        // The hit timer disabled it, and Show does not enable it again.
        sphere->SetEnabled(true);
    }
    if (GameObject* fx = explodeFx.Get()) {
        // Show switches the flash on, so it must be off beforehand to start afresh.
        fx->SetActive(false);
        if (ParticleSystem* sparks = fx->GetComponent<ParticleSystem>()) sparks->Clear();
    }
}
