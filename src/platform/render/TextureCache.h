#pragma once
#include "platform/render/GlObjects.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// Textures by picture name, read from <content folder>/textures/<name>.png on first use and kept.
// Pixels are stored with their colour multiplied by their alpha, so filtered edges of cut-out
// pictures never fringe dark; every shader blends that way. A missing or unreadable picture is
// logged once and drawn plain white, so the material's colour still shows.
class TextureCache {
public:
    explicit TextureCache(std::filesystem::path contentFolder);

    // The white texture for an empty name.
    GLuint Get(std::string_view name);
    GLuint White() const { return white.Get(); }

private:
    std::filesystem::path folder;
    GlTexture white;
    std::map<std::string, GlTexture, std::less<>> textures;  // a zero texture: known missing
};
