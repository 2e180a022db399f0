#pragma once
#include "core/Singleton.h"

#include <functional>

class RemoteConfigService;

// Fetches the remote tuning values once per process during start-up, copies them into RemoteConfig,
// hands the first-interstitial delay to the ad service and reports back. An 8 s time-out makes sure
// start-up goes on when the service is slow, fails or the device is offline; a fetch that completes
// after it still applies its values and reports a second time.
class FirebaseManager : public Singleton<FirebaseManager> {
public:
    static constexpr double kTimeoutSeconds = 8;

    void Initialize(std::function<void()> onInitialized);
    bool Initialized() const { return initialized; }

    RemoteConfigService* remoteConfig = nullptr;  // taken when the fetch starts
    std::function<void()> onSdkInitialized;

private:
    Routine InitializeRemoteConfig();
    void OnTimeout();

    bool initialized = false;
    DelayedCallHandle timeout;
};
