/*
 * Turns a ball's first collision into its end. The trail is detached and left to fade, the
 * explosion is shown through the firing cannon or created directly when that cannon is gone, and
 * the ball is destroyed last.
 */
#include "traps/CannonBall.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "services/AudioManager.h"
#include "traps/CannonTrap.h"

#include <vector>

void CannonBall::OnCollisionEnter(const Collision& collision) {
    if (exploded) return;
    exploded = true;
    Engine& engine = GetEngine();
    AudioManager::Instance().PlayAudio("CannonExplode", 1);

    if (GameObject* trail = trailObj.Get()) {
        // Detached before the ball is destroyed below, so the trail is no longer part of it and
        // can fade out.
        trail->SetParent(nullptr);
        // Left where it is: no new particles, and gone once the last ones have died out.
        std::vector<ParticleSystem*> emitters;
        trail->GetComponentsInChildren(emitters);
        for (ParticleSystem* emitter : emitters) emitter->Stop();
        engine.Destroy(*trail, kTrailFadeTime);
    }
    // A collision may carry no contact points; the ball's own position stands in then.
    const Vec3 point = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
    if (CannonTrap* trap = cannon.Get()) {
        trap->ShowExplosion(explosionFx, point);
    } else {
        engine.Instantiate(explosionFx, point, Quat::Identity());
    }
    engine.Destroy(Owner());
}
