#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

#include <functional>
#include <string>
#include <vector>

// What an ad network reports about one ad: the record every ad notification carries.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "BANNER", "INTERSTITIAL" or "REWARDED"
    std::string networkName;
    std::string placement;  // empty: shown without a placement
    double revenue = 0;     // US dollars for this impression
};

// Where the user's consent flow applies, as the network's configuration reports it.
enum class ConsentFlowGeography { Unknown, Gdpr, Other };

struct AdSdkConfiguration {
    ConsentFlowGeography consentFlowGeography = ConsentFlowGeography::Unknown;
};

enum class BannerPosition { BottomCenter, TopCenter };

// The ad-mediation roles the game uses: set-up, consent, interstitial, rewarded and banner ads, and
// the notifications that come back. Every notification arrives on the main thread, inside a frame.
// A phone build puts the real SDK behind this; the desktop has the test-mode network.
class AdMediation : public EngineService {
public:
    using AdNotification = std::vector<std::function<void(const AdInfo&)>>;

    // Multicast; subscribers are kept for the life of the network.
    struct Notifications {
        std::vector<std::function<void()>> sdkInitialized;
        AdNotification interstitialDisplayed, interstitialHidden, interstitialRevenuePaid;
        AdNotification rewardedDisplayed, rewardedReceivedReward, rewardedHidden, rewardedRevenuePaid;
        AdNotification bannerLoaded, bannerRevenuePaid;
    };

    // Height the standard phone banner takes at the bottom of the 1080-wide reference canvas
    // (50 points of a 360-point-wide screen), so a layout can keep it clear.
    static constexpr float kBannerCanvasHeight = 150;

    Notifications notifications;

    // The engine's network: the one installed, else the platform's own (the test-mode network with
    // its settings from the content).
    static AdMediation& Of(Engine& engine);

    virtual void SetTestDeviceAdvertisingIds(std::vector<std::string> ids) = 0;
    virtual void SetSdkKey(std::string key) = 0;
    // Reports sdkInitialized once the network is ready.
    virtual void InitializeSdk(std::vector<std::string> adUnitIds) = 0;
    virtual AdSdkConfiguration Configuration() const = 0;
    // The consent dialog for a user who has already been asked once; `onCompleted` when it closes.
    virtual void ShowConsentFlowForExistingUser(std::function<void()> onCompleted) = 0;

    // A load while one is loading or ready changes nothing. A loaded ad stays ready until shown.
    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;

    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnit) = 0;

    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnit, Color color) = 0;
    virtual void LoadBanner(const std::string& adUnit) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;

protected:
    static void Raise(const AdNotification& notification, const AdInfo& info);
    // Without copying the list: each handler is moved aside while it runs (one may subscribe another,
    // which may move the list; the newcomer hears the next one).
    static void Raise(AdNotification& notification, const AdInfo& info);
};
