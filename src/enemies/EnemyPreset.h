#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"

#include <string>

// The looks and toughness of one kind of enemy: an authored asset in the "Enemies" folder.
class EnemyPreset {
public:
    Color splatColor{0, 1, 1, 1};
    float health = 1;
    float scale = 1;
    int reward = 1;
    MaterialRef material;  // body, hit particles and splat particles
    std::string hat;       // template path of the hat, empty for none
    bool isGolden = false;

    static EnemyPreset FromData(const DataReader& data);
};
