#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A loaded sound: its decoded 16-bit PCM and whatever the backend made of it. Immutable once loaded
// and shared by everything that plays it.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved frames
    std::uint32_t handle = 0;           // the backend's buffer; 0 when it keeps none
};

// A sound that was not found is an empty ClipPtr, so a cache can remember the miss.
using ClipPtr = std::shared_ptr<const AudioClip>;
