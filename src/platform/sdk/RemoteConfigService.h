#pragma once
#include "platform/engine/Engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The remote-configuration role: defaults, fetch settings, fetch-and-activate, values read as
// numbers. Every call answers through its callback on the main thread, on a later frame. A phone
// build puts the vendor SDK behind this interface; the desktop one is DesktopRemoteConfig.
class RemoteConfigService : public EngineService {
public:
    enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
    struct Settings {
        uint64_t fetchTimeoutMilliseconds = 60000;
        uint64_t minimumFetchIntervalMilliseconds = 12 * 3600 * 1000;
    };
    struct FetchResult {
        bool succeeded = false;
        bool activated = false;  // the fetched values differed from the active ones
        std::string error;       // why it failed
    };

    // The installed service, or the desktop one with the settings of config/game.json.
    static RemoteConfigService& Of(Engine& engine);

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) = 0;
    virtual void SetDefaults(std::map<std::string, double> defaults, std::function<void()> onDone) = 0;
    virtual void SetConfigSettings(Settings settings, std::function<void()> onDone) = 0;
    virtual void FetchAndActivate(std::function<void(const FetchResult&)> onDone) = 0;
    // The active value, else the registered default; nullopt when the key has neither.
    virtual std::optional<double> GetDouble(std::string_view key) const = 0;

    static std::string_view StatusName(DependencyStatus status);
};
