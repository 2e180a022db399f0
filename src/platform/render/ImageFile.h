#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Pixels as RGBA bytes, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads a PNG; on failure returns nothing and says why in `error`.
std::optional<Image> ReadPngFile(const std::filesystem::path& file, std::string& error);
// Writes a PNG; on failure returns false and says why in `error`.
bool WritePngFile(const std::filesystem::path& file, const Image& image, std::string& error);
