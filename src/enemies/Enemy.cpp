/*
 * Runs one pooled blob from its preset through movement and hits to its return. Trigger tags
 * decide what happens: an axe hurts it, the gate copies it, a direction volume steers it and the
 * finish ends its run. FixedUpdate follows the last direction volume entered. A killing hit and
 * the finish both notify the spawner's watchers and then go through Release, which cleans the blob
 * up for its next use. A preset must have been applied before hits count, and spawnTime governs
 * both the opening dash and the immunity to hits.
 */
#include "enemies/Enemy.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "enemies/EnemyManager.h"
#include "enemies/SplatEffect.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TransformTweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "services/AudioManager.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

namespace {
constexpr double kDashSeconds = 0.25;
constexpr float kDashFactor = 5;
constexpr double kImmuneSeconds = 0.5;
constexpr float kHurtScale = 0.7f;

// Each watcher is moved aside while it runs, rather than the list copied (a copy per kill): a
// watcher may subscribe another, which can move the list, and the newcomer waits for the next event.
template <typename... Args>
void Notify(std::vector<std::function<void(Args...)>>& watchers, const std::remove_cvref_t<Args>&... args) {
    const std::size_t count = watchers.size();
    for (std::size_t i = 0; i < count && i < watchers.size(); ++i) {
        std::function<void(Args...)> watcher = std::move(watchers[i]);
        watchers[i] = nullptr;
        if (watcher) watcher(args...);
        // The watcher goes back only into a slot that still exists and is still empty, so whatever
        // it stored there while running is not overwritten.
        if (i < watchers.size() && !watchers[i]) watchers[i] = std::move(watcher);
    }
}
}  // namespace

void Enemy::OnCreate() { speedMultiplier = 1; }

void Enemy::Start() { propBlock.Clear(); }

void Enemy::OnEnable() {
    if (Collider* collider = collider3D.Get()) collider->SetEnabled(true);
    // A duped blob keeps the spawnTime and pathDistance it already has, so the flag must be set
    // before the object is enabled.
    if (!duped) {
        spawnTime = Clock().Now();
        pathDistance = 0;
    }
}

void Enemy::ApplyPreset(std::shared_ptr<const EnemyPreset> newPreset) {
    if (!newPreset) return;
    preset = std::move(newPreset);
    health = preset->health;
    if (MeshRenderer* body = characterRenderer.Get()) body->material = preset->material;
    GetTransform().SetLocalScale({preset->scale, preset->scale, preset->scale});

    // Exactly the current preset's hat, never one left over from an earlier use; one the same preset
    // wore last time stays on rather than being built again.
    // Another kind goes onto the lane's hat rack and comes back from it, so pooled blobs changing
    // presets build no hats.
    if (!hat || hatTemplate != preset->hat) {
        EnemyManager* spawner = GameManager::Instance().EnemyManager();
        if (GameObject* old = hat.Get()) {
            if (spawner) {
                // The rack is told the old template's name, so this has to come before hatTemplate
                // is cleared.
                spawner->Hats().TakeOff(*old, hatTemplate);
            } else {
                GetEngine().Destroy(*old);
            }
        }
        // Cleared before the new hat is tried, so a preset without one, or a hat that could not be
        // made, leaves no old name behind.
        hat.Reset();
        hatTemplate.clear();
        if (!preset->hat.empty() && hatRoot) {
            hat = spawner ? spawner->Hats().PutOn(preset->hat, *hatRoot) : GetEngine().Instantiate(preset->hat, hatRoot.Get());
            if (hat) hatTemplate = preset->hat;
        }
    }
    if (ParticleSystem* particles = damageFx.Get()) particles->material = preset->material;
    if (ParticleSystem* shine = goldenShine.Get()) {
        if (preset->isGolden) {
            shine->Play();
        } else {
            shine->Stop();
        }
    }
}

void Enemy::FixedUpdate() {
    Rigidbody* body = rb.Get();
    if (!body) return;
    const Time& clock = Clock();
    // For the first 0.25 seconds the dash factor replaces speedMultiplier; the two are not
    // multiplied.
    const float factor = clock.Now() - spawnTime < kDashSeconds ? kDashFactor : speedMultiplier;
    const float s = moveSpeed * factor;
    Transform& t = GetTransform();
    Vec3 forward = t.Forward();
    if (GameObject* direction = forwardTransform.Get()) {
        const Vec3 target = direction->GetTransform().Forward();
        // Most steps the blob already faces its volume's way; turning would change nothing.
        if (Dot(forward, target) < 0.99999f) {
            // The share turned in each step grows with speed: s of 4 and a step of 0.02 turn the
            // facing 8 percent of the way. The clamp stops a fast blob from overshooting.
            const float blend = std::clamp(s * clock.fixedStep, 0.0f, 1.0f);
            const Vec3 facing = forward + (target - forward) * blend;
            // Blending nearly opposite directions can cancel out to almost nothing, which gives
            // LookAt no direction to use.
            if (facing.SquaredLength() > 1e-8f) {
                t.LookAt(t.Position() + facing);
                body->MoveRotation(t.Rotation());
                forward = t.Forward();
            }
        }
    }
    // 50 times a fixed step of 0.02 is 1, so at that step s is the speed in units per second.
    body->SetVelocity(forward * s * 50.0f * clock.fixedStep);
}

void Enemy::OnTriggerEnter(const Collider& other) {
    GameObject& object = other.Owner();
    if (object.CompareTag("Axe")) {
        ExecuteOnHitActions(object);
    } else if (object.CompareTag("GateX2")) {
        Duplicate(pathDistance);
    } else if (object.CompareTag("Finish")) {
        // Watchers are told before Release, while the blob still wears its hat and has not gone
        // back to the pool.
        if (EnemyManager* spawner = GameManager::Instance().EnemyManager()) Notify(spawner->OnEnemyFinished, *this);
        Release();
    } else if (object.CompareTag("EnemyDirection")) {
        forwardTransform = &object;
    }
}

void Enemy::ExecuteOnHitActions(const GameObject& hitBy) {
    Engine& engine = GetEngine();
    // Hits in the first half second after spawnTime are ignored, as are hits before a preset is
    // set, since reward and scale come from it.
    if (engine.Clock().Now() - spawnTime < kImmuneSeconds || !preset) return;
    const GameController* controller = GameManager::Instance().GameController();
    health -= static_cast<float>(controller ? controller->trapDamage : 1);
    if (health <= 0) {
        ShowSplat();
        if (EnemyManager* spawner = GameManager::Instance().EnemyManager()) Notify(spawner->OnEnemyKilled, *this, hitBy);
        Release();
        const BigAmount amount(preset->reward);
        const Vec3 position = GetTransform().Position();
        GameController* session = GameManager::Instance().GameController();
        // A golden blob pays gold in place of money and returns before the hit sound and
        // vibration.
        if (preset->isGolden) {
            if (session) session->OnGoldEarn(amount, position);
            return;
        }
        if (session) session->OnMoneyEarn(amount, position);
        AudioManager::Instance().PlayAudio(hitSoundName, 1);
        AudioManager::Instance().Vibrate(VibrationType::Light);
        if (Collider* collider = collider3D.Get()) collider->SetEnabled(false);
        return;
    }

    // Size follows the health left: with a preset scale of 1 and 1 of 3 health remaining, the blob
    // shrinks to 0.7 + 0.3 / 3 = 0.8.
    const float hurt = std::clamp(health / preset->health, 0.0f, 1.0f);
    DoScale(engine.Tweens(), GetTransform(), kHurtScale + (preset->scale - kHurtScale) * hurt, 0.7f).SetEase(Ease::OutBack, 4);
    if (ParticleSystem* particles = damageFx.Get()) particles->Emit(engine.GetRandom().Range(6, 12));
    AudioManager::Instance().PlayAudio("Squish_2", 1);
    AudioManager::Instance().Vibrate(VibrationType::Light);
    Ref<MeshRenderer> body(characterRenderer);
    // A white flash that fades from 1 to 0. Having the owner as its target lets Release stop it
    // through KillTarget.
    engine.Tweens()
        .Value(1, 0, 0.4f,
               [this, body](float value) {
                   if (!body) return;
                   body->GetPropertyBlock(propBlock);
                   propBlock.SetFloat("_WhiteTintIntensity", value);
                   body->SetPropertyBlock(propBlock);
               })
        .SetEase(Ease::InSine)
        .SetTarget(Life(), &Owner());
}

void Enemy::Duplicate(float distance) {
    Log::Info("Duplicate: {}", duped ? "True" : "False");
    // Copies are turned away, so a duped blob that touches a gate does not multiply again.
    if (duped) return;
    if (EnemyManager* spawner = GameManager::Instance().EnemyManager()) {
        spawner->DupeEnemy(preset, GetTransform().Position(), distance);
    }
}

void Enemy::Release() {
    // Switched off first, so a blob on its way to the pool sets off no more triggers; OnEnable
    // switches it on again.
    if (Collider* collider = collider3D.Get()) collider->SetEnabled(false);
    // A returned enemy must not keep shrinking or flashing into its next use.
    GetEngine().Tweens().KillTarget(&Owner());
    if (MeshRenderer* body = characterRenderer.Get()) {
        // Reading the block first keeps its other properties. The tint is reset after the tweens
        // are killed, or a running flash could write over the 0.
        body->GetPropertyBlock(propBlock);
        propBlock.SetFloat("_WhiteTintIntensity", 0);
        body->SetPropertyBlock(propBlock);
    }
    if (EnemyManager* spawner = GameManager::Instance().EnemyManager()) {
        // Its hat goes back on the rack, so a waiting blob holds none and the hats in use are only
        // as many as blobs wear at once.
        if (GameObject* worn = hat.Get()) spawner->Hats().TakeOff(*worn, hatTemplate);
        hat.Reset();
        hatTemplate.clear();
        // The handover comes last, when hat, tint and tweens are already settled for the next
        // user.
        spawner->enemyPool->Release(this);
    }
}

void Enemy::ShowSplat() {
    if (!preset) return;
    const Vec3 at = GetTransform().Position();
    // The splat takes a fixed height, whatever the blob's own, so that stains lie level.
    const Vec3 spot{at.x, 0.29f, at.z};
    EnemyManager* spawner = GameManager::Instance().EnemyManager();
    SplatEffect* effect = nullptr;
    // A pooled effect is used when the spawner offers a pool for this template; otherwise one is
    // built on the spot. Either way it takes the preset's material and splat colour below.
    if (SplatPool* pool = spawner ? spawner->Splats(splatEffect) : nullptr) {
        effect = pool->Show(spot);
    } else if (GameObject* splat = GetEngine().Instantiate(splatEffect, spot, Quat::Identity())) {
        effect = splat->GetComponent<SplatEffect>();
    }
    if (effect) effect->SetColor(preset->material, preset->splatColor);
}
