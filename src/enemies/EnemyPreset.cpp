#include "enemies/EnemyPreset.h"

EnemyPreset EnemyPreset::FromData(const DataReader& data) {
    EnemyPreset preset;
    preset.splatColor = data.Colour("splatColor", preset.splatColor);
    preset.health = data.Float("health", preset.health);
    if (!(preset.health > 0)) data.Fail("health", "must be above 0");
    preset.scale = data.Float("scale", preset.scale);
    if (!(preset.scale > 0)) data.Fail("scale", "must be above 0");
    preset.reward = data.Int("reward", preset.reward);
    if (preset.reward < 0) data.Fail("reward", "must be 0 or more");
    preset.hat = data.String("hat", "");
    preset.isGolden = data.Bool("isGolden", false);
    const DataReader material = data.Object("material");
    preset.material = MakeMaterial(material.String("name", "EnemyBody"), material.Colour("color"),
                                   material.String("texture", ""));
    return preset;
}
