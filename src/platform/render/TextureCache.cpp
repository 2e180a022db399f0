/*
 * Loads PNG pictures on demand, premultiplies their colour, uploads them with mipmaps and
 * remembers the result by name. Get() stores failures too, as an empty texture, so a bad picture
 * costs one disk read and one warning.
 */
#include "platform/render/TextureCache.h"

#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"

namespace {

GlTexture Upload(int width, int height, const uint8_t* rgba, bool mipmaps) {
    GlTexture texture = MakeGlTexture();
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Works on the bound texture's level 0, so it must follow the upload.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path contentFolder) : folder(std::move(contentFolder)) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white = Upload(1, 1, pixel, false);
}

GLuint TextureCache::Get(std::string_view name) {
    if (name.empty()) return white.Get();
    if (const auto it = textures.find(name); it != textures.end()) return it->second ? it->second.Get() : white.Get();

    const std::filesystem::path file = folder / "textures" / (std::string(name) + ".png");
    std::string error;
    std::optional<Image> image = ReadPngFile(file, error);
    GlTexture texture;
    if (image) {
        for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
            const unsigned alpha = image->rgba[i + 3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Doing this
            // before the upload makes the mipmaps average premultiplied colours.
            for (std::size_t c = 0; c < 3; ++c) image->rgba[i + c] = static_cast<uint8_t>((image->rgba[i + c] * alpha + 127) / 255);
        }
        texture = Upload(image->width, image->height, image->rgba.data(), true);
    } else {
        Log::Warning("texture '{}' ({}): {}; drawing it white", name, file.string(), error);
    }
    // Read before the move below, which empties `texture`.
    const GLuint result = texture ? texture.Get() : white.Get();
    textures.emplace(std::string(name), std::move(texture));
    return result;
}
