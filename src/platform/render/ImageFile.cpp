/*
 * Loads and saves PNG files through stb, turning its return codes into a result plus a message;
 * `error` is written only on failure.
 */
#include "platform/render/ImageFile.h"

// The one translation unit that holds the image coder implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>
#include <memory>

std::optional<Image> ReadPngFile(const std::filesystem::path& file, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, so the buffer has 4 bytes a pixel even when
    // `channels` comes back as 3. The deleter frees it on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(file.string().c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return std::nullopt;
    }
    Image image{width, height, {}};
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::memcpy(image.rgba.data(), pixels.get(), image.rgba.size());
    return image;
}

bool WritePngFile(const std::filesystem::path& file, const Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<std::size_t>(image.width * image.height * 4)) {
        error = "no pixels to write";
        return false;
    }
    // Rows are packed without padding, so the last argument, the bytes from one row to the next,
    // is 400 for a width of 100.
    if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        error = "cannot write the file";
        return false;
    }
    return true;
}
