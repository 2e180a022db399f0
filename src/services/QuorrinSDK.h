#pragma once
#include "core/Singleton.h"

#include <array>
#include <functional>

// The start-up bootstrap: initialises the social SDK, game analytics, the ad service and the remote
// configuration in one go, and reports back once, one second after all four are ready or at the 8 s
// time-out, whichever comes first.
class QuorrinSDK : public Singleton<QuorrinSDK> {
public:
    static constexpr double kTimeoutSeconds = 8;
    static constexpr double kReadyDelaySeconds = 1;

    bool IsInitialized = false;
    std::function<void()> OnInitialize;
    // By index: 0 social SDK, 1 game analytics, 2 ad service, 3 remote configuration.
    std::array<bool, 4> initializedSDKs{};

    void Initialize(std::function<void()> onInitialize);
    int ReadyCount() const;

private:
    Routine WaitForSdks();
    void Timeout();
    void Deliver();
    void OnFacebookInitialized();
    void OnGameAnalyticsInitialized(bool success);
    void OnMaxSdkInitialized();
    void OnFirebaseInitialized();

    RoutineHandle waiting;
    DelayedCallHandle timeout;
};
