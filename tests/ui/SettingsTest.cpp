/*
 * Drives the running game scene by taps and checks the settings window against the AudioManager
 * and the PlayerSettings store behind it. The first test writes the store before StartGame, then
 * follows each switch from the drawn knob through to the service. The second compares the gear's
 * laid-out rectangle with those of the other HUD elements.
 */
#include "GameSceneFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "services/AudioManager.h"
#include "ui/SettingsModal.h"
#include "ui/ToggleSwitch.h"

namespace {

class SettingsTest : public GameSceneFixture {
protected:
    // The row name is one segment of the object path: "Row_Sound" looks up
    // SettingsModal/Panel/Row_Sound/Switch.
    ToggleSwitch& Switch(const char* row) {
        GameObject* object = Find(std::string("SettingsModal/Panel/") + row + "/Switch");
        EXPECT_NE(object, nullptr) << row;
        return *object->GetComponent<ToggleSwitch>();
    }
    static float KnobX(const ToggleSwitch& toggle) {
        return toggle.knob->Owner().GetComponent<RectTransform>()->anchoredPosition.x;
    }
    void Open() {
        Tap("SettingsButton");
        RunSeconds(0.5);  // grown in
    }
};

// The window opens from the HUD's gear showing what is stored, with no slide; each flip reaches
// the audio service (and so the store) at once, while the knob takes its fifth of a second.
TEST_F(SettingsTest, GearOpensTheStoredSwitchesAndFlipsReachTheServiceAtOnce) {
    PlayerSettings::Store().SetInt("sfx", 0);
    // This key stores the mute, so 1 must show as a music switch that is off, while sfx and
    // vibration read directly.
    PlayerSettings::Store().SetInt("muteMusic", 1);
    PlayerSettings::Store().SetInt("vibration", 1);
    StartGame();
    EXPECT_FALSE(Shown("SettingsModal"));
    Tap("SettingsButton");
    ASSERT_TRUE(Shown("SettingsModal"));
    struct Row {
        const char* name;
        bool shown;
    };
    for (const Row& row : {Row{"Row_Sound", false}, Row{"Row_Music", false}, Row{"Row_Vibration", true}}) {
        ToggleSwitch& toggle = Switch(row.name);
        EXPECT_EQ(toggle.isOn, row.shown) << row.name;
        // Off rests at leftValue and on at its mirror, -leftValue. Reading it before the run below
        // would catch a knob still on its way.
        EXPECT_FLOAT_EQ(KnobX(toggle), row.shown ? -toggle.leftValue : toggle.leftValue) << row.name << ": no slide on opening";
    }
    RunSeconds(0.5);

    AudioManager& audio = AudioManager::Instance();
    Tap("SettingsModal/Panel/Row_Sound/Switch");
    EXPECT_TRUE(audio.SfxOn());
    EXPECT_EQ(PlayerSettings::Store().GetInt("sfx"), 1);
    const ToggleSwitch& sound = Switch("Row_Sound");
    // The knob climbs from a negative leftValue towards -leftValue, so a smaller x means it has
    // not arrived.
    EXPECT_LT(KnobX(sound), -sound.leftValue) << "still sliding";
    RunSeconds(0.25);
    EXPECT_FLOAT_EQ(KnobX(sound), -sound.leftValue);

    // Music starts muted, so the first tap unmutes it and the second mutes it again.
    Tap("SettingsModal/Panel/Row_Music/Switch");
    EXPECT_FALSE(audio.MuteMusic());
    ASSERT_NE(audio.musicSource.Get(), nullptr);
    EXPECT_FALSE(audio.musicSource->Mute()) << "the playing music comes back, not only the stored switch";
    Tap("SettingsModal/Panel/Row_Music/Switch");
    EXPECT_TRUE(audio.MuteMusic());
    EXPECT_TRUE(audio.musicSource->Mute());

    Tap("SettingsModal/Panel/Row_Vibration/Switch");
    EXPECT_FALSE(audio.Vibration());
    EXPECT_EQ(PlayerSettings::Store().GetInt("vibration"), 0);

    Tap("SettingsModal/Panel/CloseButton");
    RunSeconds(0.3);
    EXPECT_FALSE(Shown("SettingsModal"));
}

TEST_F(SettingsTest, GearSitsClearOfTheCounters) {
    StartGame([](GameData& d) { d.Stage = 2; });  // the gold panel is shown from stage 2
    RunSeconds(0.1);
    const UiCanvas screen = UiSystem::ScreenOf(*engine);
    const auto rectOf = [&](const char* path) {
        return Find(path)->GetComponent<RectTransform>()->WorldRect({screen.width, screen.height});
    };
    const UiRect gear = rectOf("SettingsButton");
    // Strict comparisons let edges touch: a gear ending at x = 100 is clear of a counter starting
    // at 100.
    const auto overlaps = [](UiRect a, UiRect b) {
        return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
    };
    for (const char* counter : {"Money", "GoldCounter", "LevelLabel", "ProgressBar", "UpgradesButton"}) {
        EXPECT_FALSE(overlaps(gear, rectOf(counter))) << counter;
    }
    EXPECT_GE(gear.x, 0);
    EXPECT_LE(gear.Right(), screen.width);
}

}  // namespace
