#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Resources.h"

#include <string>

// The authored description of one level: which template to build, the stage's money target and gold
// reward, its backdrop and the offsets of its running-upgrade prices.
class LevelData {
public:
    std::string levelTemplate;  // template path of the level's LevelController
    BigAmount targetMoney;
    BigAmount goldReward;
    std::string background;     // backdrop picture name
    int TrapOffset = 0;
    int SpeedOffset = 0;
    int MaxTrapRV = 0;

    // The level asset path of a stage: "Levels/Level_{n}", stages past the last level replay it.
    static std::string PathForStage(int stage);
    static constexpr int kLevelCount = 25;

    static LevelData FromData(const DataReader& data);
};
