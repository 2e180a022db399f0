#pragma once
#include "platform/engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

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
// the shared material is never touched.
class MaterialPropertyBlock {
public:
    float GetFloat(std::string_view key, float fallback = 0) const {
        const auto it = floats.find(key);
        return it == floats.end() ? fallback : it->second;
    }
    bool HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
    void SetFloat(std::string_view key, float value) {
        if (auto it = floats.find(key); it != floats.end()) {
            it->second = value;  // no allocation on the hot path of a flash
        } else {
            floats.emplace(std::string(key), value);
        }
    }
    void Clear() { floats.clear(); }

private:
    std::map<std::string, float, std::less<>> floats;
};
