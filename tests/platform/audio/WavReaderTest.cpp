/*
 * Hands ReadWav byte vectors assembled in memory and compares what it decodes, or what its
 * WavError says, with values worked out by hand. PcmWav supplies the file where only its shape
 * matters; a WavBytes chain spells out the chunks where sample bits, chunk order or a damaged
 * field matter. Done ends those chains because it writes the RIFF size from the final byte count.
 */
#include "platform/audio/WavReader.h"

#include "platform/audio/WavFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WavReaderTest, ReadsMonoAndStereoPcm) {
    struct Case {
        int channels;
        int sampleRate;
        int frames;
        float length;
    };
    // The stereo case tells frames from samples: 4000 frames hold 8000 samples, yet last 4000 /
    // 8000 = 0.5 s. The last case has an empty data chunk, which is valid and has length 0.
    for (const Case& c : {Case{1, 1000, 250, 0.25f}, Case{2, 8000, 4000, 0.5f}, Case{1, 44100, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.sampleRate);
        const WavData wav = ReadWav(PcmWav(c.channels, c.sampleRate, c.frames));
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.sampleRate, c.sampleRate);
        EXPECT_EQ(wav.FrameCount(), static_cast<std::size_t>(c.frames));
        EXPECT_FLOAT_EQ(wav.Length(), c.length);
    }
}

TEST(WavReaderTest, DecodesLittleEndianSignedSamples) {
    WavBytes wav;
    wav.Text("RIFF").U32(0).Text("WAVE").Format(1, 2, 1000, 16, 4);
    // 8 bytes make two stereo frames. 0xfffe is stored as fe ff and reads as 65534 - 65536 = -2.
    wav.Text("data").U32(8).U16(0x0102).U16(0xfffe).U16(0x8000).U16(0x7fff);
    const WavData data = ReadWav(wav.Done());
    EXPECT_EQ(data.samples, (std::vector<std::int16_t>{0x0102, -2, -32768, 32767}));
}

TEST(WavReaderTest, SkipsOtherChunksAndTheirPadByte) {
    WavBytes wav;
    wav.Text("RIFF").U32(0).Text("WAVE");
    // The size field says 3 and leaves the pad out, so a reader that moved on by 3 would look for
    // the next chunk id one byte early.
    wav.Text("LIST").U32(3).Text("abc").Zeros(1);  // odd size: one pad byte follows
    wav.Format(1, 1, 1000, 16, 2);
    wav.Text("fact").U32(4).U32(2);
    wav.Text("data").U32(4).U16(7).U16(9);
    const WavData data = ReadWav(wav.Done());
    EXPECT_EQ(data.samples, (std::vector<std::int16_t>{7, 9}));
}

TEST(WavReaderTest, RejectsBrokenFilesSayingWhy) {
    // The lambda returns a copy of the builder, so the cases don't share bytes.
    const auto header = [] { return WavBytes().Text("RIFF").U32(0).Text("WAVE"); };
    struct Case {
        std::string name;
        std::vector<std::byte> bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"other container", WavBytes().Text("RIFX").U32(4).Text("WAVE").Done(), "not a RIFF WAVE file"},
        {"not wave", WavBytes().Text("RIFF").U32(4).Text("AVI ").Done(), "not a RIFF WAVE file"},
        {"no chunks", header().Done(), "no fmt chunk"},
        {"no data", header().Format(1, 1, 1000, 16, 2).Done(), "no data chunk"},
        {"data first", header().Text("data").U32(2).U16(0).Format(1, 1, 1000, 16, 2).Done(), "before the fmt chunk"},
        {"short fmt", header().Text("fmt ").U32(8).Zeros(8).Done(), "fmt chunk is 8 bytes"},
        {"float samples", header().Format(3, 1, 1000, 32, 4).Done(), "format tag 3"},
        {"8-bit", header().Format(1, 1, 1000, 8, 1).Done(), "8 bits per sample"},
        {"surround", header().Format(1, 6, 1000, 16, 12).Done(), "6 channels"},
        {"no sample rate", header().Format(1, 1, 0, 16, 2).Done(), "sample rate 0"},
        {"block align", header().Format(1, 2, 1000, 16, 2).Done(), "block align 2"},
        {"truncated data", header().Format(1, 1, 1000, 16, 2).Text("data").U32(100).U16(0).Done(),
         "chunk 'data' of 100 bytes runs past the end"},
        {"half a frame", header().Format(1, 2, 1000, 16, 4).Text("data").U32(6).Zeros(6).Done(),
         "data size 6 is not a whole number of 4-byte frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadWav(c.bytes);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const WavError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
