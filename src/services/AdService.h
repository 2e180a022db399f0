#pragma once
#include "core/Singleton.h"
#include "services/AdConfig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdMediation;
struct AdInfo;

// The one owner of the ad network: starts it with the build's ad configuration, keeps a banner at
// the bottom of the screen, shows interstitials on a timer from the remote configuration (the game
// is paused while one is up), shows rewarded ads on request or spends a skip-ad token instead,
// counts impressions and reports every paid impression.
class AdService : public Singleton<AdService> {
public:
    std::shared_ptr<const AdConfig> adConfig;  // authored; else the asset "config/AdConfig"
    // Multicast, raised after every rewarded ad and every interstitial closes.
    std::vector<std::function<void()>> OnRewardedAdFinish;
    std::vector<std::function<void()>> OnInterstitialAdFinish;

    // Starts the network once; `onInit` runs when it reports ready. Later calls change nothing.
    void Initialize(std::function<void()> onInit);
    void SetInterval(float time) { intInterval = time; }
    // The current minimum gap between two interstitials.
    float IntInterval() const { return intInterval; }
    void ShowInterstitial();
    // Each asks the network for a load when it has nothing ready.
    bool IsInterstitialReady();
    bool IsRewardedVideoAvailable();
    void RequestInterstitial();
    void RequestRewardedAd();
    // Spends a skip-ad token and calls back at once, or shows a rewarded ad and calls back with true
    // when it grants its reward. With neither, the request is dropped and nobody is called.
    void ShowRewardedAd(std::function<void(bool)> callback);
    // The network's consent dialog for a player who has already answered once; for a settings button.
    void LoadAndShowCmpFlow();
    bool IsGDPR() const;

    // Interstitials closed over every run, kept in the settings store.
    static int TotalInterstitialViews();
    static void SetTotalInterstitialViews(int value);

    bool Initialized() const { return initialized; }
    uint32_t InterstitialAdImpressions() const { return interstitialAdImpressions; }
    uint32_t RewardedAdImpressions() const { return rewardedAdImpressions; }
    float InterstitialShownTime() const { return interstitialShownTime; }

    const std::string& BannerID() const;
    const std::string& InterstitialID() const;
    const std::string& RewardedID() const;

protected:
    void Register() override;
    void Update() override;

private:
    AdMediation& Sdk() const;
    void Subscribe(AdMediation& sdk);
    void RequestBannerAd();
    void HandleSDKInitialized();
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleRewardedAdOpened();
    void HandleUserEarnedReward();
    void HandleRewardedAdEnded();
    void ShowBanner();
    void OnAdRevenuePaidEvent(const AdInfo& info);

    float intInterval = 0;
    float interstitialShownTime = 0;
    std::function<void(bool)> rewardCallback;
    std::function<void(bool)> interstitialStartCallback;
    std::function<void(bool)> interstitialFinishCallback;
    std::function<void()> OnSdkInitialize;
    bool initialized = false;
    uint32_t interstitialAdImpressions = 0;
    uint32_t rewardedAdImpressions = 0;
};
