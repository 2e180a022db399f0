/*
 * Exercises the audio manager against a real engine with a null audio backend that records what
 * would have been heard. Requests go through the manager, which checks the stored switches, loads
 * the clip, applies the repeat guard and hands the sound to its effects or music source. The tests
 * then inspect the backend, the sources, the settings store and the recorded haptic cues. Time
 * moves only when a test steps the engine, so two calls with no step between them share a frame.
 */
#include "services/AudioManager.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavFixture.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1 / 60.f;

// One observed haptic cue with the moment it fired, so tests can check both order and spacing.
struct Cue {
    HapticCue cue;
    double time;  // game time
};

// A fresh settings store, a content folder with a few short sounds, and a record of every haptic cue.
class AudioManagerTest : public testing::Test {
protected:
    // The engine is given the content folder in the initializer list, so that folder must already
    // be constructed. The settings override is in place before the first frame and before a
    // manager is asked for.
    AudioManagerTest() : engine(EngineSettings{content.Path()}) {
        DataFolder::SetOverride(data.Path());
        for (const char* name : {"Poof", "Gold", "Lightning", "Pop", "PopLight"}) {
            WriteSound(content.Path(), name, 0.3f);
        }
        WriteSound(content.Path(), "Music", 2);
        previousObserver =
            Haptics::SetObserver([this](HapticCue cue) { cues.push_back({cue, engine.Clock().gameTime}); });
        // Frame time is what the repeat guard measures against, so every test starts inside a frame.
        engine.Step(kFrame);
    }
    ~AudioManagerTest() override {
        // The installed observer captures this fixture, so it has to be replaced before the cue
        // list is destroyed.
        Haptics::SetObserver(std::move(previousObserver));
        DataFolder::ClearOverride();
    }

    AudioManager& Audio() { return AudioManager::Instance(); }
    // The cast is to a reference, so another kind of backend throws here instead of giving a null
    // pointer.
    NullAudioBackend& Null() { return dynamic_cast<NullAudioBackend&>(AudioDevice::Of(engine).Backend()); }
    int Plays(std::string_view clip) { return Null().OneShotCount(clip); }
    void Frames(int count, float frameTime = kFrame) { engine.Run(count, frameTime); }
    static KeyValueStore& Store() { return PlayerSettings::Store(); }
    // No value means the key is absent, which is how tests reach the manager's default for a
    // switch.
    static void StoreOrDelete(std::string_view key, std::optional<int> value) {
        if (value) {
            Store().SetInt(key, *value);
        } else {
            Store().DeleteKey(key);
        }
    }
    // A new manager built with the settings stored now.
    void RecreateManager() {
        // Asking for the instance creates one when there is none, so the check avoids building a
        // manager only to destroy it. A frame runs between the removal and the new creation.
        if (AudioManager::HasInstance()) engine.Destroy(Audio().Owner());
        Frames(1);
        Audio();
    }

    // Declaration order matters: the engine is built from the content folder, and on the way out
    // it is destroyed before both folders.
    TempFolder data;
    TempFolder content;
    Engine engine;
    std::vector<Cue> cues;
    // Whatever observer was installed before the test, kept so the destructor can put it back.
    Haptics::Observer previousObserver;
};

// --- the repeat guard ----------------------------------------------------------------------------

TEST_F(AudioManagerTest, SameEffectStartsOncePerFrameAndAgainTheNextFrame) {
    Audio().PlayAudio("Poof", 1);
    Audio().PlayAudio("Poof", 1);
    EXPECT_EQ(Plays("Poof"), 1);
    Frames(1);
    Audio().PlayAudio("Poof", 1);
    EXPECT_EQ(Plays("Poof"), 2);
}

// The guard remembers one clip, not one per effect. In Poof, Gold, Poof the last loaded clip is
// Gold when Poof returns, so Poof plays twice. Preloading Gold has the same result without a
// sound, while preloading Poof leaves Poof as the last clip and the repeat is refused.
TEST_F(AudioManagerTest, RepeatGuardComparesWithTheClipLoadedLastForAnyPurpose) {
    struct Call {
        bool preload;
        std::string id;
    };
    struct Case {
        std::string name;
        std::vector<Call> calls;  // all in one frame
        int poofs;
    };
    const std::vector<Case> cases = {
        {"repeat", {{false, "Poof"}, {false, "Poof"}, {false, "Poof"}}, 1},
        {"other effect between", {{false, "Poof"}, {false, "Gold"}, {false, "Poof"}}, 2},
        {"preload between", {{false, "Poof"}, {true, "Gold"}, {false, "Poof"}}, 2},
        {"preload of the same", {{false, "Poof"}, {true, "Poof"}, {false, "Poof"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended on Poof. Without a new frame, the first Poof of this case would
        // be refused as a repeat and the count would be one short.
        Frames(1);
        const int before = Plays("Poof");
        for (const Call& call : c.calls) {
            if (call.preload) {
                Audio().PreloadAudio(call.id);
            } else {
                Audio().PlayAudio(call.id, 1);
            }
        }
        EXPECT_EQ(Plays("Poof") - before, c.poofs);
    }
}

TEST_F(AudioManagerTest, EffectWithDelayRequestedEveryFramePlaysOnceTheDelayAndAFrameHavePassed) {
    struct Case {
        int fps;
        // At 60 fps the delay is 6 frames and the extra one makes 7. In the same way 50 fps gives
        // 5 + 1, 30 fps gives 3 + 1 and 20 fps gives 2 + 1.
        int gap;  // frames: 0.1 s plus one frame
    };
    // 60 fps is the game's rate; at 50 and 20 fps the sum of a float frame time and 0.1 rounds up past
    // the exact frame that should play.
    for (const Case& c : {Case{60, 7}, Case{50, 6}, Case{30, 4}, Case{20, 3}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps");
        const float frameTime = 1.0f / static_cast<float>(c.fps);
        Frames(1, frameTime);
        // Makes Poof the last loaded clip, so the Gold that ended the previous case cannot hold
        // back the request at frame 0.
        Audio().PlayAudio("Poof", 1);  // a clean start for the case
        std::vector<int> played;
        // Two seconds of requests, one per frame. At 60 fps that is 120 frames, with plays at 0,
        // 7, 14 and so on up to 119.
        for (int frame = 0; frame < 2 * c.fps; ++frame) {
            Frames(1, frameTime);
            const int before = Plays("Gold");
            Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
            if (Plays("Gold") > before) played.push_back(frame);
        }
        // Three plays give at least two gaps to compare, so the loop below cannot pass by having
        // nothing to check.
        ASSERT_GE(played.size(), 3u);
        EXPECT_EQ(played[0], 0);
        for (std::size_t i = 1; i < played.size(); ++i) EXPECT_EQ(played[i] - played[i - 1], c.gap) << "play " << i;
    }
}

TEST_F(AudioManagerTest, DifferentEffectInBetweenLetsTheNextRepeatThroughAtOnce) {
    Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
    Frames(1);
    // Only one frame, about 0.017 s, has passed since Gold started, so the 0.1 s delay refuses it.
    Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
    EXPECT_EQ(Plays("Gold"), 1);
    Frames(1);
    Audio().PlayAudio("Poof", 1);
    Frames(1);
    // Three frames are about 0.05 s, still less than the delay. Gold passes because Poof has
    // replaced it as the last clip.
    Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
    EXPECT_EQ(Plays("Gold"), 2);
}

TEST_F(AudioManagerTest, PitchStaysUntilTheNextEffectStarts) {
    AudioSource& sfx = *Audio().sfxSource;
    Audio().PlayAudio("Lightning", 1.5f);
    // The pitch is checked in two places: the recorded one-shot keeps the pitch it started with,
    // while the source keeps the current one.
    EXPECT_EQ(Null().OneShots().back().pitch, 1.5f);
    Frames(10);
    EXPECT_EQ(sfx.Pitch(), 1.5f);

    Audio().PlayAudio("Poof", 0.8f);
    EXPECT_EQ(sfx.Pitch(), 0.8f);
    Audio().PlayAudio("Poof", 2);  // turned away by the guard: the pitch is not touched
    EXPECT_EQ(sfx.Pitch(), 0.8f);
    Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
    // The delayed call takes no pitch and sets the source back to 1, so the 0.8 of the effect
    // before does not carry over.
    EXPECT_EQ(sfx.Pitch(), 1);
    EXPECT_EQ(Null().OneShots().back().pitch, 1);
}

TEST_F(AudioManagerTest, StopEndsTheEffectsAndLeavesTheMusic) {
    Audio().SetMusic("Music");
    Audio().PlayAudio("Poof", 1);
    Audio().PlayAudio("Gold", 1);
    Audio().Stop();
    // One-shots are counted on the effects source's own voice, so the music, which has another
    // source, does not enter the count.
    EXPECT_EQ(Null().PlayingOneShots(Audio().sfxSource->Voice()), 0);
    EXPECT_TRUE(Audio().musicSource->IsPlaying());
}

// --- clips ---------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, MissingClipIsCachedAndStaysSilent) {
    // Captures log output from here on, so the last check can show that a missing clip is not
    // reported by any of the calls below.
    LogCapture log;
    Audio().PlayAudio("Ghost", 1);
    EXPECT_EQ(Null().OneShots().size(), 0u);
    // The miss is remembered: a file that turns up later is not looked at.
    WriteSound(content.Path(), "Ghost", 0.3f);
    // Moves past the repeat guard. In the same frame the second request could be refused as a
    // repeat, and the silence would say nothing about the cached miss.
    Frames(1);
    Audio().PlayAudio("Ghost", 1);
    // Preloading and music are tried too, since they would also reveal the new file if they did
    // not share the remembered miss.
    Audio().PreloadAudio("Ghost");
    Audio().SetMusic("Ghost");
    EXPECT_EQ(Null().OneShots().size(), 0u);
    EXPECT_FALSE(Audio().musicSource->IsPlaying());
    EXPECT_EQ(Null().PreparedClipCount(), 0);
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(AudioManagerTest, ClipsAreLoadedOnceAndKept) {
    // Preloading makes the clip ready without playing it, so the play count below comes only from
    // the loop.
    Audio().PreloadAudio("Poof");
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        Audio().PlayAudio("Poof", 1);
        Audio().PlayAudio("Gold", 1);
    }
    EXPECT_EQ(Plays("Poof"), 3);
    // Seven uses of two clips, one preload and three plays of each, leave two prepared clips.
    EXPECT_EQ(Null().PreparedClipCount(), 2);
}

TEST_F(AudioManagerTest, EffectsOffReturnsBeforeLoadingAnything) {
    Store().SetInt("sfx", 0);
    // Late has no file yet. If this call looked for it, the miss would be cached and the sound
    // would stay silent for the rest of the test.
    Audio().PlayAudio("Late", 1);
    Audio().PlayAudioWithDelayRestriction("Gold", 0.1f);
    Audio().PlayButton();
    EXPECT_EQ(Null().OneShots().size(), 0u);
    EXPECT_EQ(Null().PreparedClipCount(), 0);

    // Nothing was cached while off, so a sound added since plays once effects are on again.
    WriteSound(content.Path(), "Late", 0.3f);
    Audio().SetSfxOn(true);
    Frames(1);
    Audio().PlayAudio("Late", 1);
    EXPECT_EQ(Plays("Late"), 1);
}

// --- music ---------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, MusicPlaysPausesResumesAndRewinds) {
    // With no music set the remaining time is zero, so callers can ask before a clip exists.
    EXPECT_EQ(Audio().GetRemainingMusicTime(), 0);
    Audio().SetMusic("Music");
    AudioSource& music = *Audio().musicSource;
    ASSERT_TRUE(music.Clip());
    EXPECT_EQ(music.Clip()->name, "Music");
    EXPECT_TRUE(music.IsPlaying());
    Frames(30);
    // The clip lasts 2 s and 30 frames at 60 fps take 0.5 s, which leaves 1.5 s. The tolerance
    // absorbs the rounding of float frame times.
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 1.5, 1e-3);

    // A pause holds the position: the next half second changes nothing, and after resuming another
    // half second brings 1.5 down to 1.0.
    Audio().PauseMusic();
    Frames(30);
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 1.5, 1e-3);
    Audio().ResumeMusic();
    Frames(30);
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 1.0, 1e-3);

    // Unlike a pause, switching off rewinds, so the full 2 s remain. Switching on while the music
    // already plays also starts it from the beginning, as the last two lines check.
    Audio().ToggleMusic(false);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 2.0, 1e-3);
    Frames(30);
    Audio().ToggleMusic(true);
    EXPECT_TRUE(music.IsPlaying());
    Frames(30);
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 1.5, 1e-3);
    Audio().ToggleMusic(true);
    EXPECT_NEAR(Audio().GetRemainingMusicTime(), 2.0, 1e-3);
}

TEST_F(AudioManagerTest, MusicIsALoadForTheRepeatGuard) {
    Audio().PlayAudio("Poof", 1);
    // Setting music loads a clip, which replaces Poof as the last one loaded, so the second Poof
    // plays although the frame is the same.
    Audio().SetMusic("Music");
    Audio().PlayAudio("Poof", 1);
    EXPECT_EQ(Plays("Poof"), 2);
}

// --- switches ------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, SwitchIsOnOnlyWhenStoredExactlyOne) {
    struct Case {
        std::string key;
        bool (AudioManager::*query)() const;
        std::optional<int> stored;
        bool expected;
    };
    // Only a stored 1 reads as true. The defaults differ when the key is absent: effects and
    // vibration count as on, music mute as off. Other numbers such as 2 or -1 read as false and do
    // not fall back to the default.
    const std::vector<Case> cases = {
        {"sfx", &AudioManager::SfxOn, std::nullopt, true},
        {"sfx", &AudioManager::SfxOn, 1, true},
        {"sfx", &AudioManager::SfxOn, 0, false},
        {"sfx", &AudioManager::SfxOn, 2, false},
        {"sfx", &AudioManager::SfxOn, -1, false},
        {"muteMusic", &AudioManager::MuteMusic, std::nullopt, false},
        {"muteMusic", &AudioManager::MuteMusic, 1, true},
        {"muteMusic", &AudioManager::MuteMusic, 0, false},
        {"muteMusic", &AudioManager::MuteMusic, 2, false},
        {"vibration", &AudioManager::Vibration, std::nullopt, true},
        {"vibration", &AudioManager::Vibration, 1, true},
        {"vibration", &AudioManager::Vibration, 0, false},
        {"vibration", &AudioManager::Vibration, 2, false},
    };
    // One manager serves all the cases, so a switch value cached inside it would show up as a
    // wrong answer in a later row.
    AudioManager& audio = Audio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " stored as " + (c.stored ? std::to_string(*c.stored) : "nothing"));
        // Written behind the manager's back: every query reads the store.
        StoreOrDelete(c.key, c.stored);
        EXPECT_EQ((audio.*c.query)(), c.expected);
    }
}

TEST_F(AudioManagerTest, SettersStoreOneOrZeroAndOnlyTheEffectsSwitchMutes) {
    AudioManager& audio = Audio();
    audio.SetSfxOn(false);
    // The fallback of -1 tells a stored 0 apart from a key that was not written.
    EXPECT_EQ(Store().GetInt("sfx", -1), 0);
    EXPECT_TRUE(audio.sfxSource->Mute());
    audio.SetSfxOn(true);
    EXPECT_EQ(Store().GetInt("sfx", -1), 1);
    EXPECT_FALSE(audio.sfxSource->Mute());

    audio.SetMuteMusic(true);
    EXPECT_EQ(Store().GetInt("muteMusic", -1), 1);
    // This setter only stores the choice. Muting the music source at once is done by
    // ToggleMuteMusic, checked in the next test.
    EXPECT_FALSE(audio.musicSource->Mute());

    audio.SetVibration(false);
    EXPECT_EQ(Store().GetInt("vibration", -1), 0);
    audio.SetVibration(true);
    EXPECT_EQ(Store().GetInt("vibration", -1), 1);
}

TEST_F(AudioManagerTest, TogglesInvertStoreAndMuteTheirOwnSource) {
    // What one toggle must leave behind: the returned new state, the stored number and the mute
    // flag of both sources.
    struct Step {
        bool result;
        int stored;
        bool sfxMuted;
        bool musicMuted;
    };
    struct Case {
        std::string key;
        bool (AudioManager::*toggle)();
        std::optional<int> storedBefore;
        Step first;
        Step second;
    };
    // A toggle inverts the state as read, not the stored number. Effects with no stored value read
    // as on, so the first toggle gives false, stores 0 and mutes. A stored 2 reads as off, so the
    // first toggle gives true and stores 1.
    const std::vector<Case> cases = {
        {"sfx", &AudioManager::ToggleSfx, std::nullopt, {false, 0, true, false}, {true, 1, false, false}},
        {"sfx", &AudioManager::ToggleSfx, 2, {true, 1, false, false}, {false, 0, true, false}},
        {"muteMusic", &AudioManager::ToggleMuteMusic, std::nullopt, {true, 1, false, true}, {false, 0, false, false}},
        {"muteMusic", &AudioManager::ToggleMuteMusic, 2, {true, 1, false, true}, {false, 0, false, false}},
        {"vibration", &AudioManager::ToggleVibration, std::nullopt, {false, 0, false, false}, {true, 1, false, false}},
        {"vibration", &AudioManager::ToggleVibration, 2, {true, 1, false, false}, {false, 0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (c.storedBefore ? " from a stored 2" : " from the default"));
        // Clears all three keys first, because a value left by the previous case could mute a
        // source this case expects to hear.
        StoreOrDelete("sfx", std::nullopt);
        StoreOrDelete("muteMusic", std::nullopt);
        StoreOrDelete("vibration", std::nullopt);
        StoreOrDelete(c.key, c.storedBefore);
        // Mute flags are set from the store when a manager starts. Rebuilding it gives a stored 2
        // for effects a muted source, which the first toggle must then unmute.
        RecreateManager();
        for (const Step& step : {c.first, c.second}) {
            EXPECT_EQ((Audio().*c.toggle)(), step.result);
            EXPECT_EQ(Store().GetInt(c.key, -1), step.stored);
            EXPECT_EQ(Audio().sfxSource->Mute(), step.sfxMuted);
            EXPECT_EQ(Audio().musicSource->Mute(), step.musicMuted);
        }
    }
}

// --- creation ------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, MakesItsTwoSourcesWhenTheObjectHasNoChildren) {
    GameObject& owner = Audio().Owner();
    // The effects source is the first child and the music source the second, and the manager's
    // references must point at those same components.
    ASSERT_EQ(owner.ChildCount(), 2u);
    EXPECT_EQ(owner.Child(0).Name(), "SfxSource");
    EXPECT_EQ(owner.Child(1).Name(), "MusicSource");
    EXPECT_EQ(Audio().sfxSource.Get(), owner.Child(0).GetComponent<AudioSource>());
    EXPECT_EQ(Audio().musicSource.Get(), owner.Child(1).GetComponent<AudioSource>());
}

TEST_F(AudioManagerTest, StartsWithTheSourcesThePlayerSwitchedOffMuted) {
    struct Case {
        std::optional<int> sfx;
        std::optional<int> muteMusic;
        bool sfxMuted;
        bool musicMuted;
    };
    // The two switches have opposite senses. A stored 2 is not 1, so it means effects off, hence
    // muted, but also music not muted.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false, false},
        {0, 1, true, true},
        {2, 2, true, false},
        {1, 0, false, false},
    };
    for (const Case& c : cases) {
        // The -99 only marks an absent key in the failure message; it is not stored.
        SCOPED_TRACE(testing::Message() << "sfx " << c.sfx.value_or(-99) << ", muteMusic "
                                        << c.muteMusic.value_or(-99));
        StoreOrDelete("sfx", c.sfx);
        StoreOrDelete("muteMusic", c.muteMusic);
        RecreateManager();
        EXPECT_EQ(Audio().sfxSource->Mute(), c.sfxMuted);
        EXPECT_EQ(Audio().musicSource->Mute(), c.musicMuted);
    }
}

TEST_F(AudioManagerTest, AuthoredSourcesAreUsedAsAuthored) {
    // Stored before the template is instantiated, so the manager finds effects switched off when
    // it starts.
    Store().SetInt("sfx", 0);
    engine.RegisterTemplate("Audio", [](GameObject& root) {
        Engine& e = root.GetEngine();
        AudioSource& effects = e.CreateObject("Effects", &root).AddComponent<AudioSource>();
        AudioSource& music = e.CreateObject("Tune", &root).AddComponent<AudioSource>();
        music.SetMute(true);  // authored muted; the stored switch says nothing about it
        // Both children exist before the manager is added, and its references are filled in
        // straight afterwards. The child count of 2 checked below shows that it adds no sources of
        // its own.
        AudioManager& manager = root.AddComponent<AudioManager>();
        manager.sfxSource = effects;
        manager.musicSource = music;
    });
    GameObject* root = engine.Instantiate("Audio");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->ChildCount(), 2u);
    // Asking for the instance must return the manager from the template, not create another one.
    EXPECT_EQ(&Audio(), root->GetComponent<AudioManager>());
    EXPECT_EQ(Audio().sfxSource->Owner().Name(), "Effects");
    EXPECT_TRUE(Audio().sfxSource->Mute());
    // No music switch is stored, which reads as not muted, yet the authored mute remains. Starting
    // up can mute a source but does not unmute one.
    EXPECT_TRUE(Audio().musicSource->Mute());
}

TEST_F(AudioManagerTest, DuplicateMakesNoSourcesAndLeavesTheInstance) {
    AudioManager& first = Audio();
    GameObject& second = engine.CreateObject("SecondAudio");
    // The first manager already holds the instance, so this one must not create sources or take
    // its place, even after a frame has run.
    second.AddComponent<AudioManager>();
    EXPECT_EQ(second.ChildCount(), 0u);
    Frames(1);
    EXPECT_EQ(&Audio(), &first);
    Audio().PlayAudio("Poof", 1);
    EXPECT_EQ(Plays("Poof"), 1);
}

// --- haptics -------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, ButtonsPlayTheirSoundWithASelectionTick) {
    struct Case {
        void (AudioManager::*press)();
        std::string sound;
    };
    for (const Case& c : {Case{&AudioManager::PlayButton, "Pop"}, Case{&AudioManager::PlayButtonLight, "PopLight"}}) {
        SCOPED_TRACE(c.sound);
        cues.clear();
        Frames(1);
        (Audio().*c.press)();
        EXPECT_EQ(Plays(c.sound), 1);
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].cue, HapticCue::SelectionTick);
    }
    // The back button gives neither sound nor cue. The five frames would let a delayed one show
    // up.
    cues.clear();
    const std::size_t sounds = Null().OneShots().size();
    Audio().PlayBackButton();
    Frames(5);
    EXPECT_EQ(Null().OneShots().size(), sounds);
    EXPECT_TRUE(cues.empty());
}

// Each of these types gives exactly one cue, at once and without a frame step. Win is tested
// separately because it spreads several cues over time.
TEST_F(AudioManagerTest, VibrateTurnsEachTypeIntoItsCue) {
    struct Case {
        VibrationType type;
        HapticCue cue;
    };
    const std::vector<Case> cases = {
        {VibrationType::Selection, HapticCue::SelectionTick},
        {VibrationType::Light, HapticCue::LightImpact},
        {VibrationType::Medium, HapticCue::MediumImpact},
        {VibrationType::Heavy, HapticCue::HeavyImpact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Haptics::CueName(c.cue)));
        cues.clear();
        Audio().Vibrate(c.type);
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].cue, c.cue);
    }
}

TEST_F(AudioManagerTest, VibrationOffSilencesEveryType) {
    // Both 0 and 2 count as off, since only a stored 1 switches vibration on.
    for (const int stored : {0, 2}) {
        SCOPED_TRACE(stored);
        Store().SetInt("vibration", stored);
        for (const VibrationType type : {VibrationType::Selection, VibrationType::Light, VibrationType::Medium,
                                         VibrationType::Heavy, VibrationType::Win}) {
            Audio().Vibrate(type);
        }
        Audio().PlayButton();
        // Half a second is well past the last cue of the win pattern at 0.115 s, so a delayed cue
        // would be caught here.
        Frames(30);
        EXPECT_TRUE(cues.empty());
    }
}

// Steps of one millisecond make the measured times fine enough to compare. The waits are 0.04 s
// and then 0.075 s, which puts the third cue at 0.115 s, and the tolerance is one and a half
// steps.
TEST_F(AudioManagerTest, WinPatternIsThreeLightCuesOnGameTime) {
    constexpr float kMillisecond = 0.001f;
    Frames(1, kMillisecond);
    const double start = engine.Clock().gameTime;
    Audio().Vibrate(VibrationType::Win);
    Frames(300, kMillisecond);
    ASSERT_EQ(cues.size(), 3u);
    const double expected[] = {0, 0.04, 0.115};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cues[i].cue, HapticCue::LightImpact);
        // A wait ends in the first frame at or after its time.
        EXPECT_NEAR(cues[i].time - start, expected[i], 0.0015);
    }
}

TEST_F(AudioManagerTest, WinPatternWaitsWhileTheGameIsPaused) {
    Audio().Vibrate(VibrationType::Win);
    // The first cue fires inside the call, before time stops. With a time scale of 0 game time
    // stands still, so 60 frames add nothing, and the other two cues follow once it runs again.
    engine.SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(cues.size(), 1u);
    engine.SetTimeScale(1);
    Frames(60);
    EXPECT_EQ(cues.size(), 3u);
}

}  // namespace
