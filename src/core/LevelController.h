#pragma once
#include "core/LevelData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "traps/TrapController.h"
#include "traps/TrapManager.h"

#include <memory>
#include <vector>

class GameObject;
class Transform;

// The root of a level: switches trap slots on as they are bought, sets the traps' speed level, hands
// the spawn point to the spawner and shows or hides the doubling gate.
class LevelController : public Behaviour {
public:
    std::shared_ptr<const ::LevelData> LevelData;  // authored
    Ref<TrapManager> trapManager;                 // authored
    std::vector<Ref<TrapController>> traps;       // authored: slots in buying order
    Ref<GameObject> enemySpawnPoint;              // authored
    Ref<GameObject> gateX2;                       // authored; inactive until the gate boost

    int MaxTrap() const { return static_cast<int>(traps.size()); }
    int MaxSpeedLevel() const;

    void SetTrapLevel(int level, bool fromUpgrade);
    void SetSpeedLevel(int speedLevel, bool fromUpgrade);
    void ToggleGateX2(bool value);
    void AutoSelectTraps();

    float GateDefaultScale() const { return gateDefaultScale; }

protected:
    void OnCreate() override;

private:
    float gateDefaultScale = 1;
    TweenHandle gateTween;  // the gate's running grow or shrink
};
