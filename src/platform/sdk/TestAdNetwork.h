#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/sdk/AdMediation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class DataReader;
class GameObject;
class UiButton;
class UiLabel;

// How the test-mode network behaves: the "testNetwork" object of the ad configuration file.
struct TestAdNetworkSettings {
    double initializeSeconds = 0.5;
    double loadSeconds = 2;  // a load takes between half and one and a half times this
    double fillRate = 0.9;   // share of loads that come back with an ad
    double interstitialCloseDelay = 5;
    double rewardedSeconds = 15;
    double bannerRefreshSeconds = 30;
    // US dollars per thousand impressions.
    double bannerEcpm = 0.5;
    double interstitialEcpm = 8;
    double rewardedEcpm = 15;
    ConsentFlowGeography consentGeography = ConsentFlowGeography::Other;
    uint32_t seed = 1;  // of its own random source, so ads never shift the game's

    static TestAdNetworkSettings FromData(const DataReader& data);
};

// The desktop ad network, in test mode: ads load after a while or fail, and are shown as the game's
// own screen-space UI on a layer above everything else, pressed through the same UI as the game, so
// the window, screenshots and headless runs all see the same ads. Its timing runs on the engine's
// unscaled clock, so an ad plays on while the game is paused behind it.
//
// - Interstitial: a full-screen page whose close button appears after `interstitialCloseDelay`.
// - Rewarded: a full-screen page counting down `rewardedSeconds`, then the reward notification and
//   a close button. Its skip button closes it early, without a reward.
// - Banner: a "测试广告" strip along the bottom edge, reloaded every `bannerRefreshSeconds`.
// Each impression reports revenue of eCPM / 1000 from the network "TestNetwork". One page is on
// screen at a time: while one is open, no full-screen ad reports ready.
class TestAdNetwork : public AdMediation {
public:
    static constexpr std::string_view kNetworkName = "TestNetwork";
    static constexpr int kSortingOrder = 1000;

    TestAdNetwork(Engine& engine, TestAdNetworkSettings settings);
    ~TestAdNetwork() override;

    const TestAdNetworkSettings& Settings() const { return settings; }
    const std::vector<std::string>& TestDeviceIds() const { return testDevices; }
    const std::string& SdkKey() const { return sdkKey; }
    bool SdkInitialized() const { return initialized; }

    void SetTestDeviceAdvertisingIds(std::vector<std::string> ids) override;
    void SetSdkKey(std::string key) override;
    void InitializeSdk(std::vector<std::string> adUnitIds) override;
    AdSdkConfiguration Configuration() const override;
    void ShowConsentFlowForExistingUser(std::function<void()> onCompleted) override;

    void LoadInterstitial(const std::string& adUnit) override;
    bool IsInterstitialReady(const std::string& adUnit) const override;
    void ShowInterstitial(const std::string& adUnit) override;
    void LoadRewardedAd(const std::string& adUnit) override;
    bool IsRewardedAdReady(const std::string& adUnit) const override;
    void ShowRewardedAd(const std::string& adUnit) override;

    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnit, Color color) override;
    void LoadBanner(const std::string& adUnit) override;
    void ShowBanner(const std::string& adUnit) override;

    // The page on screen, if any: "Interstitial", "Rewarded" or "Consent" under the ads' layer.
    GameObject* OpenPage() const;
    // The rewarded page on screen has granted its reward; its button now closes it.
    bool RewardGranted() const { return page && rewardGranted; }
    bool BannerShown() const;

private:
    enum class Format { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Ready, Showing };
    struct FullScreenUnit {
        Format format = Format::Interstitial;
        State state = State::Idle;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background{0, 0, 0, 0};
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        Ref<GameObject> strip;
        AdInfo info;  // refilled for each load, keeping its storage
    };

    static std::string_view FormatName(Format format);
    AdInfo InfoFor(const std::string& adUnit, Format format) const;
    void FillInfo(AdInfo& info, const std::string& adUnit, Format format) const;
    void Load(const std::string& adUnit, Format format);
    void FinishLoad(const std::string& adUnit);
    void Show(const std::string& adUnit, Format format);
    void Close(const std::string& adUnit, bool rewardEarned);
    bool IsReady(const std::string& adUnit, Format format) const;
    double LoadTime();
    void FinishBannerLoad(const std::string& adUnit);
    void DrawBanner(const std::string& adUnit);

    // The layer the pages and the banner are drawn on, made on first use in the persistent root.
    GameObject& Layer();
    GameObject& MakePage(std::string name);

    Engine& engine;
    TestAdNetworkSettings settings;
    Random random;
    std::vector<std::string> testDevices;
    std::string sdkKey;
    bool initializing = false;
    bool initialized = false;
    std::map<std::string, FullScreenUnit, std::less<>> units;
    std::map<std::string, Banner, std::less<>> banners;
    Ref<GameObject> layer;
    Ref<GameObject> page;
    bool rewardGranted = false;
    // Bound to this network's life: delayed calls that outlive it do nothing.
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};
