/*
 * Plays haptic cues through the static Haptics interface and checks what can be observed without
 * hardware: the cues an observer receives, the debug lines logged when there is no device, and
 * repeated shutdown. The observer and the debug switch are shared by the whole process, so a test
 * that changes one puts it back.
 */
#include "platform/sdk/Haptics.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HapticsTest, ObserverSeesEveryCueInOrder) {
    std::vector<HapticCue> seen;
    Haptics::Observer previous = Haptics::SetObserver([&](HapticCue cue) { seen.push_back(cue); });
    const std::vector<HapticCue> played = {HapticCue::SelectionTick, HapticCue::LightImpact, HapticCue::MediumImpact,
                                           HapticCue::HeavyImpact, HapticCue::LightImpact};
    for (const HapticCue cue : played) Haptics::Play(cue);
    // The lambda refers to the local `seen`, so it has to be uninstalled before the test returns.
    Haptics::SetObserver(std::move(previous));
    EXPECT_EQ(seen, played);
}

TEST(HapticsTest, WithoutADeviceEachCueIsADebugLine) {
    if (Haptics::HasDevice()) GTEST_SKIP() << "this machine has a haptic device";
    LogCapture log;
    Haptics::Play(HapticCue::LightImpact);
    EXPECT_TRUE(log.lines.empty()) << "debug lines are off by default: " << log.All();
    Log::SetDebugEnabled(true);
    Haptics::Play(HapticCue::MediumImpact);
    Haptics::Play(HapticCue::SelectionTick);
    Log::SetDebugEnabled(false);
    ASSERT_EQ(log.lines.size(), 2u) << log.All();
    EXPECT_TRUE(log.Contains("haptic: medium impact"));
    EXPECT_TRUE(log.Contains("haptic: selection tick"));
}

TEST(HapticsTest, ShutdownThenPlayReopensQuietly) {
    Haptics::Shutdown();
    Haptics::Shutdown();
    Haptics::Play(HapticCue::LightImpact);
    Haptics::Shutdown();
}

}  // namespace
