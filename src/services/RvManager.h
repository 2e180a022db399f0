#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "services/RvType.h"

#include <string>
#include <vector>

class GameController;

// Pops up a rewarded offer every few minutes of a stage: 60 s of double income, 60 s of the
// doubling gate, or 10 gold, never during the beginner phase. One per load of the game scene.
class RvManager : public Behaviour {
public:
    // Template paths of the offer windows, one per reward in RvType order; the choice relies on it.
    std::vector<std::string> modalTemplates;  // authored
    float interval = 180;

    // Chooses an offer and opens its window (or, on stage 1 with that boost running, nothing).
    void ShowRv();
    void OnModalAction(RvType rewardType);

    float LastShowTime() const { return lastShowTime; }
    int PreviousIndex() const { return previousIndex; }

protected:
    void Start() override;
    void Update() override;

private:
    float lastShowTime = 0;  // scene time of the last decision
    int previousIndex = 0;
    Ref<GameController> gameController;
};
