#pragma once
#include "core/Singleton.h"

#include <functional>

// The ad service as the game calls it. Rewarded requests go here; with no ad service running there
// is no reward (nothing pretends to have shown an ad).
class AdService : public Singleton<AdService> {
public:
    virtual bool IsRewardedVideoAvailable() const = 0;
    // `onFinished(true)` once the reward is earned (or a skip-ad token was spent), `false` otherwise.
    virtual void ShowRewardedAd(std::function<void(bool)> onFinished) = 0;
    // The gap before the next interstitial, in seconds; the remote values set the first one.
    virtual void SetInterval(float /*seconds*/) {}
};
