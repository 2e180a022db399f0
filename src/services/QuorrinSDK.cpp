/*
 * Starts four SDKs together and waits on one flag for each, set by its callback or by a direct
 * check right after the requests. Two paths lead to Deliver: the routine, once all flags are up
 * and a short delay has passed, and the time-out. Each path stops the other before delivering, so
 * one Initialize call reports once.
 */
#include "services/QuorrinSDK.h"

#include "core/FirebaseManager.h"
#include "platform/engine/Log.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "services/AdService.h"

#include <algorithm>

void QuorrinSDK::Initialize(std::function<void()> onInitialize) {
    OnInitialize = std::move(onInitialize);
    waiting = StartRoutine(WaitForSdks());
    timeout = GetEngine().GetScheduler().Call(kTimeoutSeconds, [this] { Timeout(); }, false, Life());
}

// Counts flags, not callbacks, so an SDK that reports twice still counts once.
int QuorrinSDK::ReadyCount() const { return static_cast<int>(std::count(initializedSDKs.begin(), initializedSDKs.end(), true)); }

Routine QuorrinSDK::WaitForSdks() {
    const Ref<QuorrinSDK> self(this);
    SocialSdk& social = SocialSdk::Of(GetEngine());
    GameAnalyticsSdk& gameAnalytics = GameAnalyticsSdk::Of(GetEngine());
    social.Init([self] {
        if (self) self->OnFacebookInitialized();
    });
    gameAnalytics.onInitializeFinished.push_back([self](GameAnalyticsSdk&, bool success) {
        if (self) self->OnGameAnalyticsInitialized(success);
    });
    AdService& ads = AdService::Instance();
    ads.Initialize([self] {
        if (self) self->OnMaxSdkInitialized();
    });
    FirebaseManager& remote = FirebaseManager::Instance();
    remote.Initialize([self] {
        if (self) self->OnFirebaseInitialized();
    });

    // Covers SDKs that are already up, without relying on their callbacks. For game analytics a
    // requested start is enough, so its slot can be set before the start has finished.
    if (social.IsInitialized()) initializedSDKs[0] = true;
    if (gameAnalytics.IsInitializeRequested()) initializedSDKs[1] = true;
    if (ads.Initialized()) initializedSDKs[2] = true;
    if (remote.Initialized()) initializedSDKs[3] = true;

    co_await WaitUntil([this] { return ReadyCount() == static_cast<int>(initializedSDKs.size()); });
    // Cancelled before the delay, so the time-out cannot cut into it: with all four ready at 7.5
    // s, delivery comes at about 8.5 s.
    GetEngine().GetScheduler().Cancel(timeout);
    co_await WaitSeconds(kReadyDelaySeconds);
    Deliver();
}

void QuorrinSDK::Timeout() {
    // Without this the routine could still see all four ready later and deliver again.
    StopRoutine(waiting);
    Deliver();
}

void QuorrinSDK::Deliver() {
    // The callback runs before IsInitialized is set, so code inside it still reads false.
    if (OnInitialize) OnInitialize();
    IsInitialized = true;
}

void QuorrinSDK::OnFacebookInitialized() {
    Log::Info("[QUORRIN] Facebook SDK initialized successfully.");
    initializedSDKs[0] = true;
}

void QuorrinSDK::OnGameAnalyticsInitialized(bool /*success: a failed start still counts as ready*/) {
    Log::Info("[QUORRIN] GameAnalytics SDK initialized successfully.");
    initializedSDKs[1] = true;
}

void QuorrinSDK::OnMaxSdkInitialized() {
    Log::Info("[QUORRIN] AppLovin MAX SDK initialized successfully.");
    initializedSDKs[2] = true;
}

void QuorrinSDK::OnFirebaseInitialized() {
    Log::Info("[QUORRIN] Firebase SDK initialized successfully.");
    initializedSDKs[3] = true;
}
