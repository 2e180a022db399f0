#include "enemies/Enemy.h"
#include "enemies/EnemyTemplates.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Near enough to silence that starting or ending there makes no click (1% of full scale).
constexpr int kQuiet = 328;

// Every effect the game asks the audio manager for by name.
const std::vector<std::string> kEffectIds = {
    "Pop", "PopLight", "Upgrade", "Poof", "Lightning", "Squish_2", "CannonExplode", "LightningShot", "Gold", "SkipAds",
};

int Peak(const AudioClip& clip) {
    int peak = 0;
    for (const std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The shipped content, read the way the game reads it.
class GameSoundsTest : public testing::Test {
protected:
    ClipPtr Load(const std::string& id) {
        LogCapture log;
        ClipPtr clip = AudioDevice::Of(engine).LoadClip(id);
        EXPECT_TRUE(log.lines.empty()) << log.All();
        return clip;
    }

    // The kill sound is authored on the enemy template, so it is read from there.
    std::string EnemyKillSound() {
        RegisterEnemyTemplates(engine);
        GameObject* enemy = engine.Instantiate("Enemies/Enemy");
        if (!enemy || !enemy->GetComponent<Enemy>()) return "";
        return enemy->GetComponent<Enemy>()->hitSoundName;
    }

    Engine engine;
};

TEST_F(GameSoundsTest, EveryEffectIsAShortCleanSound) {
    std::vector<std::string> ids = kEffectIds;
    ids.push_back(EnemyKillSound());
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const ClipPtr clip = Load(id);
        ASSERT_TRUE(clip) << "no " << AudioDevice::Of(engine).FileOf(id);
        EXPECT_GE(clip->length, 0.05f);
        EXPECT_LE(clip->length, 3.0f);
        EXPECT_LE(std::abs(clip->samples.front()), kQuiet);
        EXPECT_LE(std::abs(clip->samples.back()), kQuiet);
        // Audible, and not flattened against the top.
        EXPECT_GE(Peak(*clip), 32767 / 5);
        EXPECT_LT(Peak(*clip), 32767);
    }
}

TEST_F(GameSoundsTest, MusicIsALongLoopThatMeetsItselfQuietly) {
    const ClipPtr clip = Load("Music");
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->length, 10.0f);
    EXPECT_LE(clip->length, 60.0f);
    // It loops end to start: both sides of the seam sit near zero, so the join does not click.
    EXPECT_LE(std::abs(clip->samples.front()), kQuiet);
    EXPECT_LE(std::abs(clip->samples.back()), kQuiet);
    EXPECT_GE(Peak(*clip), 32767 / 5);
    EXPECT_LT(Peak(*clip), 32767);
}

}  // namespace
