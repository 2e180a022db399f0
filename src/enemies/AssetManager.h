#pragma once
#include "core/Singleton.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

// Hands out tinted stain materials, making each (texture, 8-bit colour) pair only once.
class AssetManager : public Singleton<AssetManager> {
public:
    struct DecalMaterialData {
        std::string id;
        Color color;
        MaterialRef material;
        friend bool operator==(const DecalMaterialData&, const DecalMaterialData&) = default;
    };

    MaterialRef GetDecalMaterial(const std::string& id, Color color);
    const std::vector<DecalMaterialData>& Decals() const { return decals; }

private:
    std::vector<DecalMaterialData> decals;
};
