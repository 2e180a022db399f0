#include "core/FirebaseManager.h"

#include "core/RemoteConfig.h"
#include "platform/engine/Log.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/RemoteConfigService.h"
#include "services/AdService.h"

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace {

// A number that fits the field it goes to; anything else counts as a value that cannot be read.
std::optional<float> AsFloat(std::optional<double> value) {
    // Beyond the float range the conversion itself would be undefined.
    if (!value || !(std::abs(*value) <= std::numeric_limits<float>::max())) return std::nullopt;
    const float narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed)) return std::nullopt;
    return narrowed;
}

// Through a 32-bit float, then to the nearest int with halves to the even neighbour.
std::optional<int> AsRoundedInt(std::optional<double> value) {
    const std::optional<float> narrowed = AsFloat(value);
    if (!narrowed) return std::nullopt;
    const double rounded = std::nearbyint(static_cast<double>(*narrowed));
    if (rounded < INT_MIN || rounded > INT_MAX) return std::nullopt;
    return static_cast<int>(rounded);
}

template <typename Field, typename Convert>
bool Read(const RemoteConfigService& service, const char* key, Field& field, Convert convert) {
    const auto value = convert(service.GetDouble(key));
    if (!value) {
        Log::Error("unhandled error in the remote configuration: '{}' cannot be read", key);
        return false;
    }
    field = *value;
    return true;
}

// In this order, stopping at the first value that cannot be read.
bool ReadValues(const RemoteConfigService& service) {
    return Read(service, "int_interval", RemoteConfig::IntInterval, AsFloat) &&
           Read(service, "int_first", RemoteConfig::IntFirst, AsFloat) &&
           Read(service, "grace_score", RemoteConfig::GraceScore, AsRoundedInt) &&
           Read(service, "skipads_promo_amount", RemoteConfig::SkipAdsPromoAmount, AsRoundedInt) &&
           Read(service, "skipads_promo_level", RemoteConfig::SkipAdsPromoLevel, AsRoundedInt);
}

}  // namespace

void FirebaseManager::Initialize(std::function<void()> onInitialized) {
    onSdkInitialized = std::move(onInitialized);
    timeout = GetEngine().GetScheduler().Call(kTimeoutSeconds, [this] { OnTimeout(); }, false, Life());
    const Ref<FirebaseManager> self(this);
    RemoteConfigService::Of(GetEngine()).CheckAndFixDependencies([self](RemoteConfigService::DependencyStatus status) {
        if (!self) return;
        if (status == RemoteConfigService::DependencyStatus::Available) {
            self->StartRoutine(self->InitializeRemoteConfig());
        } else {
            Log::Error("Could not resolve all Firebase dependencies: {}", RemoteConfigService::StatusName(status));
        }
    });
}

Routine FirebaseManager::InitializeRemoteConfig() {
    if (!Reachability::Of(GetEngine()).IsReachable()) {
        RemoteConfig::IntInterval = 180;
        RemoteConfig::IntFirst = 150;
        RemoteConfig::GraceScore = 250;
        co_return;
    }
    remoteConfig = &RemoteConfigService::Of(GetEngine());

    // Shared with the service's callbacks: they may arrive after this routine has been stopped.
    struct Answers {
        int steps = 0;
        std::optional<RemoteConfigService::FetchResult> fetched;
    };
    const auto answers = std::make_shared<Answers>();
    // The waits look through a plain pointer: a capture with a destructor inside a co_await
    // expression is what this compiler's coroutines mishandle.
    const Answers* state = answers.get();
    remoteConfig->SetDefaults({{"int_interval", 180.0f}, {"int_first", 150.0f}, {"grace_score", 250},
                               {"skipads_promo_level", 3}, {"skipads_promo_amount", 3}},
                              [answers] { ++answers->steps; });
    co_await WaitUntil([state] { return state->steps == 1; });

    remoteConfig->SetConfigSettings({10000, 1000}, [answers] { ++answers->steps; });
    co_await WaitUntil([state] { return state->steps == 2; });

    remoteConfig->FetchAndActivate([answers](const RemoteConfigService::FetchResult& result) { answers->fetched = result; });
    co_await WaitUntil([state] { return state->fetched.has_value(); });
    if (!answers->fetched->succeeded) {
        Log::Error("unhandled error in the remote configuration: {}", answers->fetched->error);
        co_return;
    }

    // A value that cannot be read ends the routine there; the fields before it keep their new values
    // and the time-out, still pending, completes start-up.
    if (!ReadValues(*remoteConfig)) co_return;
    GetEngine().GetScheduler().Cancel(timeout);

    AdService::Instance().SetInterval(RemoteConfig::IntFirst);
    if (onSdkInitialized) onSdkInitialized();
    initialized = true;
}

void FirebaseManager::OnTimeout() {
    initialized = true;
    if (onSdkInitialized) onSdkInitialized();
}
