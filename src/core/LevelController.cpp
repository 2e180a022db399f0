/*
 * Keeps the level's traps and doubling gate in step with the upgrade levels and boosts. Creation
 * applies the saved levels silently; later upgrades use the same methods with fromUpgrade set,
 * which adds effects, sound and vibration.
 */
#include "core/LevelController.h"

#include "core/GameManager.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TransformTweens.h"
#include "services/AudioManager.h"

void LevelController::OnCreate() {
    if (EnemyManager* spawner = GameManager::Instance().EnemyManager(); spawner && enemySpawnPoint) {
        spawner->SetSpawnPoint(enemySpawnPoint->GetTransform().Position());
    }
    const ::GameData& data = GameManager::GameData();
    SetTrapLevel(data.TrapLevel, false);
    SetSpeedLevel(data.SpeedLevel, false);
    // Read before any tween touches the gate. Only x is kept, because the growing tween takes a
    // single number.
    if (gateX2) gateDefaultScale = gateX2->GetTransform().LocalScale().x;
}

int LevelController::MaxSpeedLevel() const {
    // A level has at least one trap; the content check refuses one without.
    return !traps.empty() && traps.front() ? traps.front()->MaxSpeedLevel() : 0;
}

void LevelController::SetTrapLevel(int level, bool fromUpgrade) {
    Engine& engine = GetEngine();
    for (int i = 0; i < MaxTrap(); ++i) {
        TrapController* trap = traps[static_cast<std::size_t>(i)].Get();
        // Level 3 switches on the traps at 0, 1 and 2. Traps are never switched off here, so a
        // lower level changes nothing.
        if (!trap || i >= level || trap->Owner().ActiveSelf()) continue;
        trap->Owner().SetActive(true);
        if (fromUpgrade) {
            engine.Instantiate("TrapSpawnFx", trap->GetTransform().Position(), Quat::Identity());
            AudioManager::Instance().PlayAudio("Poof", 1);
            AudioManager::Instance().Vibrate(VibrationType::Light);
        }
    }
    // Runs after the loop so that the manager sees the final set of active traps.
    if (trapManager) trapManager->SyncTraps();
}

void LevelController::SetSpeedLevel(int speedLevel, bool fromUpgrade) {
    Engine& engine = GetEngine();
    for (const Ref<TrapController>& ref : traps) {
        TrapController* trap = ref.Get();
        if (!trap) continue;
        // Inactive traps get the speed too, so one switched on later already has it.
        trap->SetSpeed(speedLevel);
        if (fromUpgrade && trap->Owner().ActiveSelf()) {
            engine.Instantiate("SpeedUpgradeFx", trap->GetTransform().Position(), Quat::Identity());
        }
    }
    // Outside the loop, so one upgrade plays one sound however many traps there are.
    if (fromUpgrade) {
        AudioManager::Instance().PlayAudio("Lightning", 1);
        AudioManager::Instance().Vibrate(VibrationType::Light);
    }
}

void LevelController::ToggleGateX2(bool value) {
    GameObject* gate = gateX2.Get();
    if (!gate) return;
    Transform& t = gate->GetTransform();
    TweenRunner& tweens = GetEngine().Tweens();
    // A shrink still running would switch the gate off again under a new boost.
    gateTween.Kill();
    if (value) {
        gate->SetActive(true);
        t.SetLocalScale(Vec3::Zero());
        gateTween = DoScale(tweens, t, gateDefaultScale, 0.3f).SetEase(Ease::OutBack);
    } else {
        Ref<GameObject> gateRef(gate);
        // The gate stays active until the shrink ends, and the Ref covers a gate destroyed before
        // then.
        gateTween = DoScale(tweens, t, 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([gateRef] {
            if (gateRef) gateRef->SetActive(false);
        });
    }
}

void LevelController::AutoSelectTraps() {
    std::vector<TrapController*> found;
    Owner().GetComponentsInChildren(found, false);
    // The order found matters, since SetTrapLevel unlocks by index and MaxSpeedLevel asks the
    // first trap.
    traps.assign(found.begin(), found.end());
}
