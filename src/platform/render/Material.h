#pragma once
#include "platform/engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Surface look shared by many renderers: a main colour, an optional texture by content name, and
// named float parameters of its shader.
struct Material {
    std::string name;
    Color color = Color::White();
    std::string texture;  // picture name in the content folder; empty for none
    std::map<std::string, float, std::less<>> floats;

    float GetFloat(std::string_view key, float fallback = 0) const {
        const auto it = floats.find(key);
        return it == floats.end() ? fallback : it->second;
    }
    void SetFloat(std::string_view key, float value) { floats.insert_or_assign(std::string(key), value); }
};

using MaterialRef = std::shared_ptr<const Material>;

inline MaterialRef MakeMaterial(std::string name, Color color, std::string texture = {}) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    material->color = color;
    material->texture = std::move(texture);
    return material;
}

// Per-renderer overrides of material floats ("_WhiteTintIntensity"), read and written as a block so
// the shared material is never touched. A flat list: a block has one or two entries, and copying
// one into another of the same shape allocates nothing (enemies copy theirs every frame they flash).
class MaterialPropertyBlock {
public:
    float GetFloat(std::string_view key, float fallback = 0) const {
        for (const auto& [name, value] : floats) {
            if (name == key) return value;
        }
        return fallback;
    }
    bool HasFloat(std::string_view key) const {
        for (const auto& entry : floats) {
            if (entry.first == key) return true;
        }
        return false;
    }
    void SetFloat(std::string_view key, float value) {
        for (auto& [name, stored] : floats) {
            if (name == key) {
                stored = value;
                return;
            }
        }
        floats.emplace_back(std::string(key), value);
    }
    void Clear() { floats.clear(); }

private:
    std::vector<std::pair<std::string, float>> floats;
};
