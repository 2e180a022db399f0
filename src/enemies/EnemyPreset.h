#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

class Engine;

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

// The "Enemies" folder as the spawner plays it: Enemy_0 (the ordinary blob) to Enemy_N (tough tier
// N - 1), numbered without a gap, and Enemy_Golden. A preset that failed to load would shift every
// later tier down one index, so the folder is taken whole or not at all.
struct EnemyPresetSet {
    static constexpr const char* kFolder = "Enemies";
    static constexpr const char* kGoldenPath = "Enemies/Enemy_Golden";

    std::vector<std::shared_ptr<const EnemyPreset>> numbered;
    std::shared_ptr<const EnemyPreset> golden;

    // Every fault of the folder, each naming the file and the field: a preset that does not load
    // (types, ranges, a hat with no template), a name that is neither numbered nor golden, a gap in
    // the numbers, a golden flag on the wrong preset, a missing Enemy_0 or Enemy_Golden.
    static std::vector<std::string> Check(Engine& engine);
    // The whole set, or a DataError with the first fault Check reports.
    static EnemyPresetSet Load(Engine& engine);
};
