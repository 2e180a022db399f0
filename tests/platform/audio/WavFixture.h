#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Builds small WAV files byte by byte, so the tests own every sound they play and can break one on
// purpose.
class WavBytes {
public:
    WavBytes& Text(std::string_view text) {
        for (const char c : text) bytes.push_back(static_cast<std::byte>(c));
        return *this;
    }
    WavBytes& U16(std::uint32_t value) {
        bytes.push_back(static_cast<std::byte>(value & 0xff));
        bytes.push_back(static_cast<std::byte>((value >> 8) & 0xff));
        return *this;
    }
    WavBytes& U32(std::uint32_t value) { return U16(value & 0xffff).U16(value >> 16); }
    WavBytes& Zeros(std::size_t count) {
        bytes.insert(bytes.end(), count, std::byte{0});
        return *this;
    }
    // A "fmt " chunk with these fields, as a broken file might carry them.
    WavBytes& Format(int tag, int channels, int sampleRate, int bits, int blockAlign) {
        Text("fmt ").U32(16).U16(tag).U16(channels);
        return U32(sampleRate).U32(sampleRate * blockAlign).U16(blockAlign).U16(bits);
    }
    // Fills in the RIFF size; call last.
    std::vector<std::byte> Done() {
        if (bytes.size() >= 8) {
            const auto size = static_cast<std::uint32_t>(bytes.size() - 8);
            for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::byte>((size >> (8 * i)) & 0xff);
        }
        return bytes;
    }

    std::vector<std::byte> bytes;
};

// A well-formed 16-bit PCM file of `frames` frames, each sample its own index.
inline std::vector<std::byte> PcmWav(int channels, int sampleRate, int frames) {
    WavBytes wav;
    wav.Text("RIFF").U32(0).Text("WAVE").Format(1, channels, sampleRate, 16, channels * 2);
    wav.Text("data").U32(static_cast<std::uint32_t>(frames * channels * 2));
    for (int i = 0; i < frames * channels; ++i) wav.U16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(i)));
    return wav.Done();
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// <content>/sounds/<name>.wav, mono at 1000 Hz so a length is a whole number of milliseconds.
inline void WriteSound(const std::filesystem::path& contentFolder, std::string_view name, float seconds) {
    const int frames = static_cast<int>(seconds * 1000 + 0.5f);
    WriteFile(contentFolder / "sounds" / (std::string(name) + ".wav"), PcmWav(1, 1000, frames));
}
