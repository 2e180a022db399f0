#include "platform/audio/OpenAlBackend.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// OpenAL Soft's silent output mixes in real time like a sound card, so the suite runs on any machine
// and never sounds through the speakers. ALSOFT_DRIVERS set by the developer wins (to listen in).
// It only counts before the library's first call in the process.
void PreferSilentOutput() { setenv("ALSOFT_DRIVERS", "null", 0); }

// Polls the mixer's state until `done` or a generous limit; the limit is a safety net, not a timing.
bool WaitUntil(const std::function<bool()>& done, double seconds = 3) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class OpenAlBackendTest : public testing::Test {
protected:
    void SetUp() override {
        PreferSilentOutput();
        backend = OpenAlBackend::Create();
        if (!backend) GTEST_SKIP() << "no audio device opens on this machine";
    }
    // Every call the backend made was one AL accepts (a seek past the end or a buffer swapped under
    // a playing source would show here).
    void TearDown() override {
        if (backend) {
            EXPECT_EQ(alGetError(), AL_NO_ERROR);
        }
    }

    // A quiet 440 Hz tone of `seconds`, uploaded.
    ClipPtr Tone(float seconds) {
        AudioClip clip;
        clip.name = "Tone";
        clip.channels = 1;
        clip.sampleRate = 44100;
        const int frames = static_cast<int>(seconds * 44100);
        clip.length = static_cast<float>(frames) / 44100;
        for (int i = 0; i < frames; ++i) {
            clip.samples.push_back(static_cast<std::int16_t>(2000 * std::sin(2 * 3.14159265 * 440 * i / 44100)));
        }
        backend->PrepareClip(clip);
        EXPECT_NE(clip.handle, 0u);
        return std::make_shared<const AudioClip>(std::move(clip));
    }

    std::unique_ptr<OpenAlBackend> backend;
};

TEST_F(OpenAlBackendTest, OneShotsOverlapEndOnTheirOwnAndStopWithTheVoice) {
    const VoiceId voice = backend->CreateVoice();
    const ClipPtr blip = Tone(0.3f);
    backend->PlayOneShot(voice, blip);
    backend->PlayOneShot(voice, blip);
    EXPECT_EQ(backend->PlayingOneShots(voice), 2);
    EXPECT_FALSE(backend->IsPlaying(voice)) << "one-shots are not the voice's own clip";
    EXPECT_TRUE(WaitUntil([&] { return backend->PlayingOneShots(voice) == 0; }));

    // Finished sources are taken again, and Stop silences whatever still sounds.
    const ClipPtr longer = Tone(2);
    for (int i = 0; i < 3; ++i) backend->PlayOneShot(voice, longer);
    EXPECT_EQ(backend->PlayingOneShots(voice), 3);
    backend->Stop(voice);
    EXPECT_EQ(backend->PlayingOneShots(voice), 0);
}

TEST_F(OpenAlBackendTest, PitchReachesOneShotsAlreadySounding) {
    const VoiceId voice = backend->CreateVoice();
    backend->PlayOneShot(voice, Tone(0.3f));
    // At pitch 0 a sound holds where it is, so it outlasts its own length.
    backend->SetPitch(voice, 0);
    Sleep(0.45);
    EXPECT_EQ(backend->PlayingOneShots(voice), 1);
    backend->SetPitch(voice, 1);
    EXPECT_TRUE(WaitUntil([&] { return backend->PlayingOneShots(voice) == 0; }));
}

TEST_F(OpenAlBackendTest, AFullPoolTakesOverTheOldestOneShot) {
    const VoiceId voice = backend->CreateVoice();
    const VoiceId other = backend->CreateVoice();
    const ClipPtr tone = Tone(2);
    const int pool = static_cast<int>(OpenAlBackend::kOneShotsPerVoice);
    for (int i = 0; i < pool + 5; ++i) backend->PlayOneShot(voice, tone);
    EXPECT_EQ(backend->PlayingOneShots(voice), pool);
    // Each voice has a pool of its own.
    backend->PlayOneShot(other, tone);
    EXPECT_EQ(backend->PlayingOneShots(other), 1);
    EXPECT_EQ(backend->PlayingOneShots(voice), pool);
}

TEST_F(OpenAlBackendTest, LoopingOwnClipComesRoundAndHoldsItsPlaceWhilePaused) {
    const VoiceId voice = backend->CreateVoice();
    const ClipPtr loop = Tone(0.3f);
    backend->SetClip(voice, loop);
    backend->SetLoop(voice, true);
    backend->Play(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));
    // Past its length it has come round, not run out.
    Sleep(0.45);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_LT(backend->Position(voice), loop->length);

    backend->Pause(voice);
    EXPECT_TRUE(backend->IsPaused(voice));
    EXPECT_FALSE(backend->IsPlaying(voice));
    const float held = backend->Position(voice);
    Sleep(0.1);
    EXPECT_FLOAT_EQ(backend->Position(voice), held);
    backend->Resume(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_FALSE(backend->IsPaused(voice));

    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_FALSE(backend->IsPaused(voice));
    EXPECT_EQ(backend->Position(voice), 0);
}

TEST_F(OpenAlBackendTest, SeeksWhetherStoppedPlayingOrPaused) {
    const VoiceId voice = backend->CreateVoice();
    backend->SetClip(voice, Tone(2));
    // Stopped: kept, reported, and where the next play starts.
    backend->SetPosition(voice, 1);
    EXPECT_FLOAT_EQ(backend->Position(voice), 1);
    backend->Play(voice);
    EXPECT_GE(backend->Position(voice), 1);
    EXPECT_LT(backend->Position(voice), 2);

    backend->SetPosition(voice, 0.5f);
    EXPECT_GE(backend->Position(voice), 0.5f);
    EXPECT_LT(backend->Position(voice), 1.5f);

    backend->Pause(voice);
    backend->SetPosition(voice, 1.5f);
    EXPECT_NEAR(backend->Position(voice), 1.5f, 1e-3);
    EXPECT_TRUE(backend->IsPaused(voice));
    backend->Resume(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));

    // Past the end: a loop starts over, anything else ends as if it had run out.
    backend->SetLoop(voice, true);
    backend->SetPosition(voice, 5);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_LT(backend->Position(voice), 1);
    backend->SetLoop(voice, false);
    backend->SetPosition(voice, 5);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->Position(voice), 0);
}

TEST_F(OpenAlBackendTest, OwnClipWithoutLoopRunsOutRewoundAndPlaysAgain) {
    const VoiceId voice = backend->CreateVoice();
    backend->SetClip(voice, Tone(0.3f));
    backend->Play(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_TRUE(WaitUntil([&] { return !backend->IsPlaying(voice); }));
    EXPECT_FALSE(backend->IsPaused(voice));
    EXPECT_EQ(backend->Position(voice), 0);
    backend->Play(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));
}

TEST_F(OpenAlBackendTest, NewClipStopsAndRewindsTheOwnClipAndLeavesOneShots) {
    const VoiceId voice = backend->CreateVoice();
    backend->SetClip(voice, Tone(2));
    backend->Play(voice);
    backend->PlayOneShot(voice, Tone(2));
    backend->SetPosition(voice, 1);
    backend->SetClip(voice, Tone(1));
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->Position(voice), 0);
    EXPECT_EQ(backend->PlayingOneShots(voice), 1);
}

TEST_F(OpenAlBackendTest, UnknownVoicesAndSilentClipsAreIgnored) {
    const VoiceId voice = backend->CreateVoice();
    AudioClip empty;
    empty.name = "Empty";
    backend->PrepareClip(empty);
    EXPECT_EQ(empty.handle, 0u);
    const ClipPtr silent = std::make_shared<const AudioClip>(empty);

    backend->PlayOneShot(voice, silent);
    backend->PlayOneShot(voice, nullptr);
    backend->SetClip(voice, silent);
    backend->Play(voice);
    EXPECT_EQ(backend->PlayingOneShots(voice), 0);
    EXPECT_FALSE(backend->IsPlaying(voice));

    const VoiceId unknown = voice + 100;
    backend->PlayOneShot(unknown, Tone(0.1f));
    backend->SetClip(unknown, Tone(0.1f));
    backend->Play(unknown);
    backend->SetPitch(unknown, 2);
    backend->SetPosition(unknown, 1);
    EXPECT_FALSE(backend->IsPlaying(unknown));
    EXPECT_EQ(backend->Position(unknown), 0);
    backend->DestroyVoice(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_F(OpenAlBackendTest, EveryShippedSoundUploads) {
    // The real content through the engine's loading path: the device takes our files as they are.
    Engine engine;
    const std::filesystem::path sounds = engine.Content().Folder() / "sounds";
    ASSERT_TRUE(std::filesystem::is_directory(sounds)) << sounds;
    AudioDevice device(std::move(backend), engine.Content());
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        const ClipPtr clip = device.LoadClip(entry.path().stem().string());
        ASSERT_TRUE(clip) << entry.path();
        EXPECT_NE(clip->handle, 0u) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(MakeBestAudioBackendTest, AlwaysGivesABackendAndSaysWhichInOneLine) {
    PreferSilentOutput();
    LogCapture log;
    Time clock;
    const std::unique_ptr<AudioBackend> backend = MakeBestAudioBackend(clock);
    ASSERT_TRUE(backend);
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    const bool silent = dynamic_cast<NullAudioBackend*>(backend.get()) != nullptr;
    EXPECT_EQ(log.Contains("no sound device"), silent) << log.All();
}

}  // namespace
