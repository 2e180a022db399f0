/*
 * Runs banners, interstitials and rewarded ads on top of AdMediation. Initialize sets the SDK up
 * and subscribes to its notifications, which drive the Handle methods; the ready one requests the
 * first ads and starts attribution. Update retries missing loads and opens an interstitial once
 * intInterval has passed since interstitialShownTime. The show methods leave callbacks for later
 * notifications to run, which pause and resume the game or grant the reward. The close handlers
 * count the ad before they raise their multicast lists.
 */
#include "services/AdService.h"

#include "core/GameManager.h"
#include "core/RemoteConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/storage/KeyValueStore.h"
#include "services/AdjustManager.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"

namespace {
// Counted in frames, not seconds: one check a second at 60 frames per second, one every two
// seconds at 30.
constexpr int kLoadCheckEveryFrames = 60;
constexpr std::string_view kAdConfigAsset = "config/AdConfig";
constexpr std::string_view kImpressionsKey = "InterstitialAdImpression";
// The build's test device, used when config/game.json names none.
constexpr std::string_view kDefaultTestDevice = "6f1c2a4e-93b7-4d58-a0e2-5b8c71d3f9a6";

std::string TestDeviceId(Engine& engine) {
    try {
        const DataReader config(engine.Content().Json("config/game"), "config/game");
        return config.String("adTestDeviceId", std::string(kDefaultTestDevice));
    } catch (const DataError& error) {
        // A DataError costs only the configured id: it is logged and the default is used, so
        // Initialize can go on.
        Log::Error("{}", error.what());
        return std::string(kDefaultTestDevice);
    }
}

// The id getters return references, so they need a string that outlives the call when there is no
// adConfig; a temporary would dangle.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

void AdService::Register() {
    Singleton::Register();
    // Only the registered instance goes on; a duplicate leaves its interval alone. Zero means that
    // no gap has been set, so a value given earlier through SetInterval is kept.
    if (InstanceIfAny() != this) return;
    // Nothing has been fetched yet: the built-in gap, until the remote values arrive.
    if (intInterval == 0) intInterval = RemoteConfig::IntInterval;
}

AdMediation& AdService::Sdk() const { return AdMediation::Of(GetEngine()); }

const std::string& AdService::BannerID() const { return adConfig ? adConfig->bannerAndroid : Empty(); }
const std::string& AdService::InterstitialID() const { return adConfig ? adConfig->interstitialAndroid : Empty(); }
const std::string& AdService::RewardedID() const { return adConfig ? adConfig->rewardedAndroid : Empty(); }

int AdService::TotalInterstitialViews() { return PlayerSettings::Store().GetInt(kImpressionsKey, 0); }

void AdService::SetTotalInterstitialViews(int value) { PlayerSettings::Store().SetInt(kImpressionsKey, value); }

void AdService::Initialize(std::function<void()> onInit) {
    if (initialized) return;
    // Set before the work and kept even when no configuration is found, so a second call can
    // neither subscribe twice nor replace the first onInit.
    initialized = true;
    if (!adConfig) {
        adConfig = GetEngine().Content().Load<AdConfig>(kAdConfigAsset);
        // The asset is part of the build; without it there is nothing to show.
        if (!adConfig) Log::Error("no ad configuration: ads stay off");
    }
    AdMediation& sdk = Sdk();
    sdk.SetTestDeviceAdvertisingIds({TestDeviceId(GetEngine())});
    // The ids are read through the getters, so adConfig must be in place by now. Without one the
    // SDK is not initialized here, though the subscriptions below are still made.
    if (adConfig) {
        sdk.SetSdkKey(adConfig->sdkKey);
        sdk.InitializeSdk({BannerID(), InterstitialID(), RewardedID()});
    }
    Subscribe(sdk);
    OnSdkInitialize = std::move(onInit);
}

void AdService::Subscribe(AdMediation& sdk) {
    // The handlers are stored in the SDK's lists, so they hold a Ref instead of a bare this and do
    // nothing once the service is gone.
    Ref<AdService> me(this);
    // Adapts a member function without parameters to a notification that carries an AdInfo, for
    // the handlers that have no use for its contents.
    auto call = [me](void (AdService::*handler)()) {
        return [me, handler](const AdInfo&) {
            if (AdService* service = me.Get()) (service->*handler)();
        };
    };
    auto revenue = [me](const AdInfo& info) {
        if (AdService* service = me.Get()) service->OnAdRevenuePaidEvent(info);
    };
    AdMediation::Notifications& events = sdk.notifications;
    events.sdkInitialized.push_back([me] {
        if (AdService* service = me.Get()) service->HandleSDKInitialized();
    });
    events.interstitialDisplayed.push_back(call(&AdService::HandleInterstitialOpened));
    events.interstitialHidden.push_back(call(&AdService::HandleInterstitialClosed));
    events.interstitialRevenuePaid.push_back(revenue);
    events.rewardedDisplayed.push_back(call(&AdService::HandleRewardedAdOpened));
    events.rewardedReceivedReward.push_back(call(&AdService::HandleUserEarnedReward));
    events.rewardedHidden.push_back(call(&AdService::HandleRewardedAdEnded));
    events.rewardedRevenuePaid.push_back(revenue);
    // RequestBannerAd only creates and loads the banner; it is this notification that puts it on
    // screen.
    events.bannerLoaded.push_back(call(&AdService::ShowBanner));
    events.bannerRevenuePaid.push_back(revenue);
}

// Runs when the SDK reports ready. AdjustManager adds its handlers to the two finish lists here,
// before the caller's own callback, so code started by that callback finds impression counting
// already connected.
void AdService::HandleSDKInitialized() {
    Log::Info("MAX SDK has been initialized");
    RequestInterstitial();
    RequestBannerAd();
    RequestRewardedAd();
    // Attribution starts only once the ad network is ready, and then counts its impressions.
    AdjustManager::Instance().Initialize();
    if (OnSdkInitialize) OnSdkInitialize();
}

void AdService::RequestBannerAd() {
    AdMediation& sdk = Sdk();
    sdk.CreateBanner(BannerID(), BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(BannerID(), Color{0, 0, 0, 0});
    sdk.LoadBanner(BannerID());
}

void AdService::ShowBanner() { Sdk().ShowBanner(BannerID()); }

void AdService::Update() {
    // While skip-ad tokens remain, IsRewardedVideoAvailable answers true, so this check asks for
    // no rewarded ad until they are spent.
    if (Clock().frameCount % kLoadCheckEveryFrames == 0) {
        if (!IsInterstitialReady()) RequestInterstitial();
        if (!IsRewardedVideoAvailable()) RequestRewardedAd();
    }
    // interstitialShownTime starts at 0, so the first interstitial becomes due one full gap after
    // the clock's zero.
    if (static_cast<float>(Clock().Now()) - interstitialShownTime > intInterval) ShowInterstitial();
}

void AdService::ShowInterstitial() {
    const float now = static_cast<float>(Clock().Now());
    // Guards direct callers as well as Update. With the last ad shown at 100 and a gap of 60, a
    // call at 150 is turned away and one at 160 goes on.
    if (now - interstitialShownTime < intInterval) {
        Log::Info("Cannot show an interstitial ad right now");
        return;
    }
    // Made once and reused for each interstitial. It runs from HandleInterstitialOpened, so the
    // game stops when the ad is really on screen, not when it is asked for.
    if (!interstitialStartCallback) {
        Ref<AdService> me(this);
        interstitialStartCallback = [me](bool) {
            if (me) me->GetEngine().SetTimeScale(0);
        };
    }
    Ref<AdService> me(this);
    // Runs from HandleInterstitialClosed. It sets the time scale to 1, whatever it was before the
    // ad, and adds one to the stored lifetime total, which is separate from the per-run counter.
    interstitialFinishCallback = [me](bool) {
        if (me) me->GetEngine().SetTimeScale(1);
        SetTotalInterstitialViews(TotalInterstitialViews() + 1);
    };
    // The timer restarts only when an ad was ready. Otherwise interstitialShownTime stays as it is
    // and Update tries again on the next frame.
    if (IsInterstitialReady()) {
        interstitialShownTime = now;
        // Each shown ad takes the gap from RemoteConfig again, so a value given to SetInterval
        // lasts until the next interstitial.
        intInterval = RemoteConfig::IntInterval;
        Sdk().ShowInterstitial(InterstitialID());
    }
    RequestInterstitial();
}

bool AdService::IsInterstitialReady() {
    if (Sdk().IsInterstitialReady(InterstitialID())) return true;
    RequestInterstitial();
    return false;
}

void AdService::RequestInterstitial() { Sdk().LoadInterstitial(InterstitialID()); }

void AdService::RequestRewardedAd() { Sdk().LoadRewardedAd(RewardedID()); }

bool AdService::IsRewardedVideoAvailable() {
    // A token counts as an available video, because ShowRewardedAd can pay the reward with it even
    // when the network has nothing loaded.
    if (GameManager::GameData().SkipAds > 0) return true;
    if (Sdk().IsRewardedAdReady(RewardedID())) return true;
    RequestRewardedAd();
    return false;
}

void AdService::ShowRewardedAd(std::function<void(bool)> callback) {
    ::GameData& data = GameManager::GameData();
    if (data.SkipAds > 0) {
        // Saved by the requester, or by the next periodic save.
        data.SkipAds -= 1;
        if (callback) callback(true);
        return;
    }
    // No tokens are left at this point, so the answer depends on the network alone. A refusal has
    // also requested a load, so a later try may succeed.
    if (!IsRewardedVideoAvailable()) return;
    Sdk().ShowRewardedAd(RewardedID());
    rewardCallback = std::move(callback);
}

void AdService::HandleInterstitialOpened() {
    if (interstitialStartCallback) interstitialStartCallback(true);
    Analytics::LogAdEvent("Int_watched");
}

void AdService::HandleInterstitialClosed() {
    ++interstitialAdImpressions;
    if (interstitialFinishCallback) interstitialFinishCallback(true);
    // Iterates over a copy, so a handler may add to or clear the list while it runs; such a change
    // takes effect at the next close. The counter above is already raised, so handlers read a
    // total that includes this ad.
    const auto handlers = OnInterstitialAdFinish;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
}

void AdService::HandleRewardedAdOpened() { AudioManager::Instance().ToggleMusic(false); }

void AdService::HandleUserEarnedReward() {
    // With no requester waiting, the analytics event is skipped along with the reward.
    if (!rewardCallback) return;
    // Kept: a later reward notification without a new request calls the same requester.
    rewardCallback(true);
    Analytics::LogAdEvent("Rw_watched");
}

void AdService::HandleRewardedAdEnded() {
    ++rewardedAdImpressions;
    const auto handlers = OnRewardedAdFinish;
    for (const auto& handler : handlers) {
        if (handler) handler();
    }
    // Undoes the stop made when the ad opened, after the handlers have run. ToggleMusic rewinds,
    // so the track starts from its beginning.
    AudioManager::Instance().ToggleMusic(true);
}

// Shared by all three ad formats. The ad format goes only to analytics and the placement only to
// attribution and the log; the revenue, network and unit go to each.
void AdService::OnAdRevenuePaidEvent(const AdInfo& info) {
    Log::Info("Adrev: {} - {} - {} - {}", info.revenue, info.networkName, info.adUnitIdentifier, info.placement);
    const EventField parameters[] = {{"ad_platform", "AppLovin"},
                                     {"ad_source", info.networkName},
                                     {"ad_unit_name", info.adUnitIdentifier},
                                     {"ad_format", info.adFormat},
                                     {"value", info.revenue},
                                     {"currency", "USD"}};
    AnalyticsSink::LogEvent("ad_impression", parameters);
    AdjustManager::Instance().TrackAdRevenue(info.revenue, info.networkName, info.adUnitIdentifier, info.placement);
}

void AdService::LoadAndShowCmpFlow() {
    // Nothing waits for the dialog to finish, hence the empty completion callback.
    Sdk().ShowConsentFlowForExistingUser([] {});
}

bool AdService::IsGDPR() const {
    return Sdk().Configuration().consentFlowGeography == ConsentFlowGeography::Gdpr;
}
