#pragma once
#include "core/Singleton.h"
#include "services/AdjustKeySettings.h"

#include <cstdint>
#include <memory>
#include <string>

// Owns the attribution SDK: starts it once the ad SDK is ready, sends the stage events the build's
// AdjustKeySettings name, the four ad-impression milestones (once each per process) and every ad
// revenue record.
class AdjustManager : public Singleton<AdjustManager> {
public:
    std::shared_ptr<const AdjustKeySettings> keySettings;  // authored; else the asset "config/AdjustKeySettings"

    void Initialize();
    void TrackAdRevenue(double revenue, const std::string& network, const std::string& unit, const std::string& placement);
    void OnLevelComplete(int level);
    void OnAdImpression();
    // The milestone check of OnAdImpression on the given counts.
    void CheckMilestones(uint32_t rewarded, uint32_t interstitials);

protected:
    void Register() override;

private:
    bool adImpression1Logged = false;
    bool adImpression2Logged = false;
    bool adImpression3Logged = false;
    bool adImpression4Logged = false;
};
