/*
 * Turns a stage number into an asset path and an asset's fields into a LevelData, checking ranges
 * as it reads.
 */
#include "core/LevelData.h"

#include <algorithm>

namespace {
BigAmount ReadAmount(const DataReader& data, std::string_view field) {
    const double value = data.Double(field);
    // The negated comparison refuses NaN as well as negatives; value < 0 would let NaN through.
    if (!(value >= 0)) data.Fail(field, "must be 0 or more");
    return BigAmount(value);
}

int ReadNonNegative(const DataReader& data, std::string_view field) {
    const int value = data.Int(field);
    if (value < 0) data.Fail(field, "must be 0 or more");
    return value;
}
}  // namespace

std::string LevelData::PathForStage(int stage) {
    // Stages are clamped at both ends: stage 0 reads level 1 and stage 30 reads level 25.
    return "Levels/Level_" + std::to_string(std::clamp(stage, 1, kLevelCount));
}

LevelData LevelData::FromData(const DataReader& data) {
    LevelData level;
    level.levelTemplate = data.String("levelTemplate");
    level.targetMoney = ReadAmount(data, "targetMoney");
    if (!(BigAmount(0) < level.targetMoney)) data.Fail("targetMoney", "must be above 0");
    level.goldReward = ReadAmount(data, "goldReward");
    level.background = data.String("background", "");
    level.TrapOffset = ReadNonNegative(data, "TrapOffset");
    level.SpeedOffset = ReadNonNegative(data, "SpeedOffset");
    level.MaxTrapRV = ReadNonNegative(data, "MaxTrapRV");
    return level;
}
