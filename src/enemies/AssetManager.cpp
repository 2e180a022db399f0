/*
 * Finds a stain material by id and 8-bit colour in a list, or makes and remembers one. Callers
 * asking for an equal pair share one material, so changing it changes it for all of them.
 */
#include "enemies/AssetManager.h"

#include "enemies/ColorExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {
// A stain material asset: {"texture": "Splash_1", "color": [1, 1, 1, 1]}.
struct StainMaterial {
    Material material;
    static StainMaterial FromData(const DataReader& data) {
        StainMaterial stain;
        stain.material.texture = data.String("texture");
        stain.material.color = data.Colour("color", Color::White());
        return stain;
    }
};
}  // namespace

MaterialRef AssetManager::GetDecalMaterial(const std::string& id, Color color) {
    for (const DecalMaterialData& entry : decals) {
        if (entry.id == id && ColorExtensions::IsEqualTo(entry.color, color)) return entry.material;
    }
    // The tint goes onto a copy so that the loaded asset keeps its own colour; without an asset, a
    // default material is tinted.
    auto copy = std::make_shared<Material>();
    if (auto source = GetEngine().Content().Load<StainMaterial>("Materials/" + id)) *copy = source->material;
    copy->name = id;
    copy->color = color;
    decals.push_back({id, color, copy});
    return copy;
}
