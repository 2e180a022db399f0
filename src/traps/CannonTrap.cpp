/*
 * Fires balls on the "Shoot" animation event and shows the explosions they burst into. A ball gets
 * a reference to its cannon, and on impact calls back into ShowExplosion, which takes an explosion
 * from a pool built at the first burst. The explosion's AutoDestroy timer later hands it back to
 * that pool through onExpired.
 */
#include "traps/CannonTrap.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "traps/CannonBall.h"
#include "traps/TrapShot.h"

void CannonTrap::ReadAuthored(const DataReader& data) {
    AnimatedTrap::ReadAuthored(data);
    force = data.Float("force", force);
    // Written as a negated comparison so that NaN is refused too.
    if (!(force > 0)) data.Fail("force", "must be above 0");
}

void CannonTrap::Shoot() {
    const GameObject* muzzle = ballSpawnPoint.Get();
    if (!muzzle) return;
    const Transform& transform = muzzle->GetTransform();
    // The ball is created unrotated; only the muzzle's forward, used for the push below, decides
    // where it flies.
    GameObject* ball = GetEngine().Instantiate(ballTemplate, transform.Position(), Quat::Identity());
    if (!ball) return;
    TrapShot::Mark(*ball, *this);
    // Lets the ball burst into this cannon's kept explosions instead of creating a new one.
    if (CannonBall* shot = ball->GetComponent<CannonBall>()) shot->cannon = this;
    // A continuous force over one step: the launch speed is force × step / mass.
    if (Rigidbody* body = ball->GetComponent<Rigidbody>()) body->AddForce(transform.Forward() * force, ForceMode::Force);
}

void CannonTrap::OnAnimationEvent(std::string_view function) {
    if (function == "Shoot") Shoot();
}

void CannonTrap::ShowExplosion(const std::string& explosionTemplate, Vec3 point) {
    // The pool serves one template, so a different path replaces it.
    if (!explosions || explosions->TemplatePath() != explosionTemplate) {
        explosions.emplace(GetEngine(), explosionTemplate, kExplosionCapacity, kExplosionsKept, [this](AutoDestroy& timer) {
            // Setting onExpired makes AutoDestroy call back here instead of destroying the object.
            // Both ends are held as Refs and looked up again on expiry, since the cannon or the
            // explosion may be gone by then.
            timer.onExpired = [cannon = Ref<CannonTrap>(this), self = Ref<AutoDestroy>(&timer)] {
                AutoDestroy* live = self.Get();
                if (!live) return;
                CannonTrap* owner = cannon.Get();
                // With no cannon or pool left to take it back, the explosion destroys itself.
                if (!owner || !owner->explosions) {
                    live->GetEngine().Destroy(live->Owner());
                    return;
                }
                owner->explosions->Return(*live);
                // Emptied while switched off, so the next burst starts as a new explosion's does.
                if (live->Owner().ActiveInHierarchy()) return;
                std::vector<ParticleSystem*>& bursts = owner->bursts;
                // The list is a member to reuse its storage, so pointers from the previous return
                // must be dropped first.
                bursts.clear();
                live->Owner().GetComponentsInChildren(bursts, true);
                for (ParticleSystem* burst : bursts) burst->Clear();
            };
        });
    }
    explosions->Take(point, Quat::Identity());
}
