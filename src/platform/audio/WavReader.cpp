/*
 * Walks the chunks of a RIFF file in order, checks the fmt chunk when it meets one and returns at
 * the first data chunk, so whatever follows that is not looked at. The byte readers do no bounds
 * checks of their own: ReadWav and ReadFormat test sizes before they call them. Each failure
 * leaves as a WavError.
 */
#include "platform/audio/WavReader.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

// Little-endian and independent of the host's byte order: bytes 34 12 (hex) give 0x1234. The
// caller guarantees two bytes at `at`.
std::uint16_t ReadU16(std::span<const std::byte> bytes, std::size_t at) {
    const unsigned low = std::to_integer<unsigned>(bytes[at]);
    const unsigned high = std::to_integer<unsigned>(bytes[at + 1]);
    return static_cast<std::uint16_t>(low | high << 8);
}

std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

// The four-character chunk id, printable even when the file is garbage.
std::string ChunkId(std::span<const std::byte> bytes, std::size_t at) {
    std::string id;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(std::to_integer<unsigned char>(bytes[at + i]));
        id += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return id;
}

struct Format {
    int channels;
    int sampleRate;
    std::size_t blockAlign;
};

Format ReadFormat(std::span<const std::byte> chunk) {
    if (chunk.size() < 16) throw WavError(fmt::format("fmt chunk is {} bytes, expected at least 16", chunk.size()));
    const std::uint16_t tag = ReadU16(chunk, 0);
    const std::uint16_t channels = ReadU16(chunk, 2);
    const std::uint32_t sampleRate = ReadU32(chunk, 4);
    const std::uint16_t blockAlign = ReadU16(chunk, 12);
    const std::uint16_t bits = ReadU16(chunk, 14);
    if (tag != 1) throw WavError(fmt::format("format tag {} is not plain PCM (1)", tag));
    if (bits != 16) throw WavError(fmt::format("{} bits per sample; only 16-bit samples are read", bits));
    if (channels != 1 && channels != 2) {
        throw WavError(fmt::format("{} channels; only mono and stereo are read", channels));
    }
    // The upper limit also keeps the later cast to int lossless.
    if (sampleRate == 0 || sampleRate > 384000) throw WavError(fmt::format("sample rate {} is not usable", sampleRate));
    // Stereo must give 4 bytes a frame and mono 2; the data size is later checked against this.
    if (blockAlign != channels * 2) {
        throw WavError(fmt::format("block align {} does not match {} channels of 16 bits", blockAlign, channels));
    }
    return {channels, static_cast<int>(sampleRate), blockAlign};
}

}  // namespace

WavData ReadWav(std::span<const std::byte> bytes) {
    if (bytes.size() < 12 || ChunkId(bytes, 0) != "RIFF" || ChunkId(bytes, 8) != "WAVE") {
        throw WavError("not a RIFF WAVE file");
    }
    std::optional<Format> format;
    std::size_t at = 12;
    // `at` never passes the size here, so the unsigned subtraction cannot wrap. A tail shorter
    // than a chunk header is ignored.
    while (bytes.size() - at >= 8) {
        const std::string id = ChunkId(bytes, at);
        const std::uint32_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared with the bytes left rather than by adding to body, so a huge size cannot
        // overflow the sum.
        if (size > bytes.size() - body) {
            throw WavError(fmt::format("chunk '{}' of {} bytes runs past the end of the file", id, size));
        }
        const std::span<const std::byte> chunk = bytes.subspan(body, size);
        if (id == "fmt ") {
            format = ReadFormat(chunk);
        } else if (id == "data") {
            if (!format) throw WavError("data chunk comes before the fmt chunk");
            // A partial frame would leave the channels uneven at the end.
            if (size % format->blockAlign != 0) {
                throw WavError(
                    fmt::format("data size {} is not a whole number of {}-byte frames", size, format->blockAlign));
            }
            WavData wav{format->channels, format->sampleRate, {}};
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i) {
                wav.samples[i] = static_cast<std::int16_t>(ReadU16(chunk, i * 2));
            }
            return wav;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
        // An odd last chunk without its pad byte lands one past the end; going on would wrap the
        // loop's subtraction.
        if (at > bytes.size()) break;
    }
    throw WavError(format ? "no data chunk" : "no fmt chunk");
}
