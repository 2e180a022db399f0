/*
 * Drives audio sources against a backend that makes no sound but records voices, one-shots, pitch
 * and prepared clips, so playback can be checked by stepping the engine. A source plays its own
 * clip, with a position that can be paused and set, and one-shots that overlap on the same voice.
 * The device tests add a temporary content folder and cover loading clips from disk and swapping
 * the backend.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavFixture.h"
#include "platform/engine/Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1 / 60.f;

// Carries a length but no samples, which is enough here because the tests look at timing and not
// at sound.
ClipPtr MakeClip(std::string name, float length) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.length = length;
    return std::make_shared<const AudioClip>(std::move(clip));
}

class AudioSourceTest : public testing::Test {
protected:
    // The cast is to a reference, so it throws if the engine runs with another backend instead of
    // handing back null.
    NullAudioBackend& Null() { return dynamic_cast<NullAudioBackend&>(AudioDevice::Of(engine).Backend()); }
    AudioSource& NewSource() { return engine.CreateObject("Speaker").AddComponent<AudioSource>(); }
    void Seconds(double seconds) {
        // Adding 0.5 rounds to the nearest step count, so a quotient such as 4.9999 still gives 5
        // steps.
        for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) engine.Step(0.01f);
    }

    Engine engine;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowThePitchUntilTheyEnd) {
    AudioSource& source = NewSource();
    const ClipPtr blip = MakeClip("Blip", 0.1f);
    source.PlayOneShot(blip);
    Seconds(0.05);
    source.PlayOneShot(blip);
    EXPECT_EQ(Null().PlayingOneShots(source.Voice()), 2);

    // The first has 0.05 s of clip left; at double pitch it ends 0.025 s later, the second 0.05 s later.
    source.SetPitch(2);
    EXPECT_EQ(Null().OneShots()[0].pitch, 2);
    EXPECT_EQ(Null().OneShots()[1].pitch, 2);
    Seconds(0.03);
    EXPECT_EQ(Null().PlayingOneShots(source.Voice()), 1);
    Seconds(0.03);
    EXPECT_EQ(Null().PlayingOneShots(source.Voice()), 0);

    // An ended one-shot keeps the pitch it played at.
    source.SetPitch(0.5f);
    // Ended one-shots stay in the list, so index 0 is still the first blip and the count below
    // covers both.
    EXPECT_EQ(Null().OneShots()[0].pitch, 2);
    EXPECT_EQ(Null().OneShotCount("Blip"), 2);
}

TEST_F(AudioSourceTest, OwnClipAdvancesWithRealTimeAndPitchEvenWhileTheGameIsPaused) {
    AudioSource& source = NewSource();
    source.SetClip(MakeClip("Music", 10));
    source.Play();
    // A time scale of zero stops game time, yet 60 frames still move the clip by 1 s; another
    // second at pitch 1.5 brings it to 2.5 s.
    engine.SetTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_NEAR(source.PlaybackTime(), 1.0, 1e-4);
    source.SetPitch(1.5f);
    Seconds(1);
    EXPECT_NEAR(source.PlaybackTime(), 2.5, 1e-4);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource& source = NewSource();
    source.SetClip(MakeClip("Music", 10));
    source.Play();
    Seconds(0.5);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    Seconds(1);
    EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-4);
    source.UnPause();
    Seconds(0.25);
    EXPECT_NEAR(source.PlaybackTime(), 0.75, 1e-4);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ClipRunsOutUnlessItLoops) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AudioSource& source = NewSource();
        source.SetLoop(loop);
        source.SetClip(MakeClip("Jingle", 1));
        source.Play();
        Seconds(1.25);
        EXPECT_EQ(source.IsPlaying(), loop);
        // After 1.25 s a looping 1 s clip has wrapped to 0.25 s, while one that ran out is back at
        // 0.
        EXPECT_NEAR(source.PlaybackTime(), loop ? 0.25 : 0, 1e-4);
    }
}

TEST_F(AudioSourceTest, PlayStartsAtThePlaybackTimeOrRestartsWhilePlaying) {
    AudioSource& source = NewSource();
    source.SetClip(MakeClip("Music", 10));
    source.SetPlaybackTime(4);
    source.Play();
    Seconds(0.5);
    EXPECT_NEAR(source.PlaybackTime(), 4.5, 1e-4);
    source.Play();
    // The restart goes to the beginning of the clip, not to the 4 s set earlier.
    EXPECT_NEAR(source.PlaybackTime(), 0, 1e-4);
}

TEST_F(AudioSourceTest, StopEndsTheOwnClipAndEveryOneShotAndRewinds) {
    AudioSource& source = NewSource();
    source.SetClip(MakeClip("Music", 10));
    source.Play();
    source.PlayOneShot(MakeClip("Blip", 1));
    Seconds(0.5);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0);
    EXPECT_EQ(Null().PlayingOneShots(source.Voice()), 0);
}

TEST_F(AudioSourceTest, ADifferentClipStopsTheOneThatPlays) {
    AudioSource& source = NewSource();
    const ClipPtr music = MakeClip("Music", 10);
    source.SetClip(music);
    source.Play();
    Seconds(0.5);
    // Setting the clip it already has must leave the playback alone; a different clip stops it and
    // rewinds.
    source.SetClip(music);
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(MakeClip("Other", 10));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0);
}

TEST_F(AudioSourceTest, SettingsMadeBeforeTheFirstSoundReachTheVoice) {
    AudioSource& source = NewSource();
    source.SetPitch(0.5f);
    source.SetMute(true);
    source.SetLoop(true);
    // A voice number of 0 means that the source has none yet. It gets one with its first sound, so
    // settings made earlier have to be kept in the source and passed on at that moment.
    EXPECT_EQ(source.Voice(), 0u);
    source.PlayOneShot(MakeClip("Blip", 1));
    ASSERT_NE(source.Voice(), 0u);
    EXPECT_EQ(Null().Pitch(source.Voice()), 0.5f);
    EXPECT_TRUE(Null().IsMuted(source.Voice()));
    EXPECT_TRUE(Null().IsLooping(source.Voice()));
    EXPECT_EQ(Null().OneShots().back().pitch, 0.5f);
}

TEST_F(AudioSourceTest, DisabledSourceGoesQuietAndPlaysNothing) {
    AudioSource& source = NewSource();
    source.SetClip(MakeClip("Music", 10));
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.PlayOneShot(MakeClip("Blip", 1));
    EXPECT_FALSE(source.IsPlaying());
    // The count includes ended one-shots, so 0 shows that the backend was never given the blip,
    // not that it was cut short.
    EXPECT_EQ(Null().OneShotCount("Blip"), 0);
}

TEST_F(AudioSourceTest, DestroyedSourceGivesItsVoiceBack) {
    AudioSource& source = NewSource();
    source.PlayOneShot(MakeClip("Blip", 1));
    EXPECT_EQ(Null().VoiceCount(), 1);
    engine.Destroy(source.Owner());
    // The voice is checked after a step, which lets the destruction go through; source is not to
    // be used any more.
    engine.Step(kFrame);
    EXPECT_EQ(Null().VoiceCount(), 0);
}

class AudioDeviceTest : public testing::Test {
protected:
    AudioDeviceTest() : engine(EngineSettings{content.Path()}) {}

    // Must stay above engine: members are built in this order, and the engine's settings need the
    // folder's path. The folder also outlives the engine this way.
    TempFolder content;
    Engine engine;
};

TEST_F(AudioDeviceTest, LoadsAClipFromTheSoundsFolderOfTheContent) {
    WriteSound(content.Path(), "Poof", 0.25f);
    const ClipPtr clip = AudioDevice::Of(engine).LoadClip("Poof");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Poof");
    EXPECT_FLOAT_EQ(clip->length, 0.25f);
    // 250 samples for 0.25 s means that the fixture writes 1000 samples per second. The check
    // below shows that loading also hands the clip to the backend.
    EXPECT_EQ(clip->samples.size(), 250u);
    EXPECT_EQ(dynamic_cast<NullAudioBackend&>(AudioDevice::Of(engine).Backend()).PreparedClipCount(), 1);
}

// An absent file is not an error, so callers get an empty clip without a log line, unlike a file
// that exists but cannot be read.
TEST_F(AudioDeviceTest, MissingSoundIsEmptyAndQuiet) {
    LogCapture log;
    EXPECT_FALSE(AudioDevice::Of(engine).LoadClip("Nothing"));
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(AudioDeviceTest, BrokenSoundIsEmptyAndLoggedWithItsFile) {
    // A RIFF header whose form type is AVI instead of WAVE; the size of 4 covers just that type
    // field.
    WriteFile(content.Path() / "sounds" / "Broken.wav", WavBytes().Text("RIFF").U32(4).Text("AVI ").Done());
    LogCapture log;
    EXPECT_FALSE(AudioDevice::Of(engine).LoadClip("Broken"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.levels[0], LogLevel::Error);
    EXPECT_TRUE(log.Contains("sounds/Broken.wav: not a RIFF WAVE file")) << log.All();
}

TEST_F(AudioDeviceTest, BackendInstalledAtStartUpIsTheOneSourcesUse) {
    auto backend = std::make_unique<NullAudioBackend>(engine.Clock());
    // Taken before the move below, which leaves the unique_ptr empty.
    NullAudioBackend& installed = *backend;
    engine.AddService<AudioDevice>(std::move(backend), engine.Content());
    AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    source.PlayOneShot(MakeClip("Blip", 1));
    EXPECT_EQ(&AudioDevice::Of(engine).Backend(), &installed);
    EXPECT_EQ(installed.OneShotCount("Blip"), 1);
}

}  // namespace
