#include "app/AudioSetup.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "services/AudioManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AudioSetupTest : public testing::Test {
protected:
    AudioSetupTest() {
        // A windowed set-up opens the device: OpenAL Soft's silent output keeps the suite quiet.
        setenv("ALSOFT_DRIVERS", "null", 0);
        DataFolder::SetOverride(data.Path());
    }
    ~AudioSetupTest() override { DataFolder::ClearOverride(); }

    // Installs the audio into a fresh engine with the shipped content and loads a first scene.
    void Start(Engine& engine, bool headless) {
        {
            LogCapture quiet;  // which backend came up
            InstallAudio(engine, headless);
        }
        engine.RegisterScene(1, "First", nullptr);
        engine.RegisterScene(2, "Second", nullptr);
        engine.LoadScene(1);
        engine.Step(1 / 60.f);
    }

    TempFolder data;
};

TEST_F(AudioSetupTest, WindowedGameLoopsTheMusicFromItsFirstSceneAndHeadlessStaysQuiet) {
    struct Case {
        bool headless;
        bool muteMusic;
        bool playing;
    };
    // Muted music plays on silently, so unmuting it in the settings brings it straight back.
    for (const Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << (c.headless ? "headless" : "windowed") << (c.muteMusic ? ", muted" : ""));
        PlayerSettings::Store().SetInt("muteMusic", c.muteMusic ? 1 : 0);
        Engine engine;
        Start(engine, c.headless);
        const AudioSource& music = *AudioManager::Instance().musicSource;
        EXPECT_EQ(music.IsPlaying(), c.playing);
        EXPECT_EQ(music.Mute(), c.muteMusic);
        if (c.headless) {
            EXPECT_TRUE(dynamic_cast<NullAudioBackend*>(&AudioDevice::Of(engine).Backend()));
            continue;
        }
        ASSERT_TRUE(music.Clip());
        EXPECT_EQ(music.Clip()->name, "Music");
        EXPECT_TRUE(music.Loop());
    }
}

TEST_F(AudioSetupTest, MusicStartsOnceNotWithEveryScene) {
    Engine engine;
    Start(engine, false);
    AudioManager::Instance().ToggleMusic(false);  // as around a rewarded ad
    engine.LoadScene(2);
    engine.Run(2, 1 / 60.f);
    EXPECT_FALSE(AudioManager::Instance().musicSource->IsPlaying());
}

}  // namespace
