/*
 * Turns game and ad events into attribution calls, using the tokens in keySettings. Register loads
 * the settings, and Initialize hooks into AdService's finish lists and starts the SDK. After that
 * each closed ad leads through OnAdImpression to the milestone check, which reads AdService's
 * per-run counters. Level and revenue events arrive by direct calls.
 */
#include "services/AdjustManager.h"

#include "platform/engine/Log.h"
#include "platform/sdk/Attribution.h"
#include "services/AdService.h"

void AdjustManager::Register() {
    Singleton<AdjustManager>::Register();
    if (!keySettings) keySettings = GetEngine().Content().Load<AdjustKeySettings>("config/AdjustKeySettings");
}

void AdjustManager::Initialize() {
    if (!keySettings) {
        Log::Error("[Adjust] no AdjustKeySettings; attribution does not start");
        return;
    }
    // Without an AdService, attribution still starts but no closed ad leads to a milestone check.
    // Each call adds another pair of handlers.
    if (AdService* ads = AdService::InstanceIfAny()) {
        const Ref<AdjustManager> self(this);
        const auto onFinish = [self] {
            if (self) self->OnAdImpression();
        };
        ads->OnRewardedAdFinish.push_back(onFinish);
        ads->OnInterstitialAdFinish.push_back(onFinish);
    }
    Attribution::Of(GetEngine()).Start(keySettings->AdjustKey(), Attribution::Environment::Production);
}

void AdjustManager::TrackAdRevenue(double revenue, const std::string& network, const std::string& unit, const std::string& placement) {
    Attribution::Of(GetEngine()).TrackAdRevenue({"applovin_max_sdk", revenue, "USD", network, unit, placement});
}

void AdjustManager::OnLevelComplete(int level) {
    Log::Info("[Adjust] Level {} complete", level);
    if (!keySettings) return;
    for (const AdjustLevelEvent& entry : keySettings->LevelEvents()) {
        // The first entry for the level wins and ends the search. With entries for 5 and 10, level
        // 10 sends the second token and level 7 sends nothing.
        if (entry.level != level) continue;
        Log::Info("[Adjust] Will log level event for {}: {}", entry.key, level);
        Attribution::Of(GetEngine()).TrackEvent(entry.key);
        return;
    }
}

void AdjustManager::OnAdImpression() {
    const AdService* ads = AdService::InstanceIfAny();
    CheckMilestones(ads ? ads->RewardedAdImpressions() : 0, ads ? ads->InterstitialAdImpressions() : 0);
}

void AdjustManager::CheckMilestones(uint32_t rewarded, uint32_t interstitials) {
    Log::Info("[Adjust] [Impression Record] Rewarded: {} | Interstitial: {}", rewarded, interstitials);
    if (!keySettings) return;
    struct Milestone {
        // A reference to the member flag, so setting it through the const array below still marks
        // the milestone for later calls.
        bool& logged;
        uint32_t interstitialsNeeded;
        const std::string& token;
        int number;
    };
    const Milestone milestones[] = {
        {adImpression1Logged, 10, keySettings->AdImpression1Key(), 1},
        {adImpression2Logged, 8, keySettings->AdImpression2Key(), 2},
        {adImpression3Logged, 6, keySettings->AdImpression3Key(), 3},
        {adImpression4Logged, 4, keySettings->AdImpression4Key(), 4},
    };
    for (const Milestone& milestone : milestones) {
        // Each milestone needs two rewarded ads plus its own number of interstitials. Counts of 2
        // and 6 send numbers 3 and 4; with 1 and 12 nothing goes out, and the second rewarded ad
        // then sends all four in one pass.
        if (milestone.logged || rewarded < 2 || interstitials < milestone.interstitialsNeeded) continue;
        milestone.logged = true;
        Attribution::Of(GetEngine()).TrackEvent(milestone.token);
        Log::Info("[Adjust] [Impression Record] Ad Impression {}", milestone.number);
    }
}
