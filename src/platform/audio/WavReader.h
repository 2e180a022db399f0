#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A WAV file this reader cannot use; the message says what is wrong with it.
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved frames

    std::size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate) : 0;
    }
};

// Decodes a RIFF WAVE file of 16-bit PCM, mono or stereo; other chunks are skipped. Our sound
// generators write exactly this, so anything else is a broken file and throws a WavError.
WavData ReadWav(std::span<const std::byte> bytes);
