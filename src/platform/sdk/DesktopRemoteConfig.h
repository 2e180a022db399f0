#pragma once
#include "platform/sdk/RemoteConfigService.h"

#include <chrono>
#include <filesystem>
#include <atomic>
#include <memory>

class WorkerThread;


// Remote values on the desktop: one JSON object of key to number, fetched with libcurl from an
// https:// or file:// URL. Fetched values are kept in the data folder as the active values
// ("remote_config.json"), and a fetch within the minimum interval of the last one uses them without
// going out. The fetch and the file work run on a worker; answers come back through the main-thread
// queue.
class DesktopRemoteConfig : public RemoteConfigService {
public:
    struct Options {
        std::string url;                // https://, file://, or a path inside the content folder
        std::filesystem::path caBundle;  // empty: the system's CA store
        // Wall-clock milliseconds, for the minimum fetch interval across runs; tests pass their own.
        std::function<int64_t()> nowMilliseconds;
    };

    DesktopRemoteConfig(Engine& engine, Options options);
    ~DesktopRemoteConfig() override;

    // Installs (or replaces the options of) the engine's desktop service.
    static DesktopRemoteConfig& Install(Engine& engine, Options options);
    // The `remoteConfigUrl` setting of config/game.json, as a URL; a bare path names a file in the
    // content folder.
    static std::string UrlFromSettings(Resources& content);
    static std::string ResolveUrl(const std::string& setting, const std::filesystem::path& contentFolder);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) override;
    void SetDefaults(std::map<std::string, double> defaults, std::function<void()> onDone) override;
    void SetConfigSettings(Settings settings, std::function<void()> onDone) override;
    void FetchAndActivate(std::function<void(const FetchResult&)> onDone) override;
    std::optional<double> GetDouble(std::string_view key) const override;

    // Blocks until the fetch in flight has posted its answer. For tests.
    void WaitIdle();
    const std::string& Url() const { return options.url; }

    // The values of a fetched document, or an error naming the member. Public for tests.
    struct Parsed {
        std::map<std::string, double> values;
        std::string error;
    };
    static Parsed ParseValues(std::string_view json);

private:
    struct FetchOutcome {
        FetchResult result;
        std::map<std::string, double> values;
    };
    static FetchOutcome Fetch(const Options& options, const Settings& settings, const std::filesystem::path& cacheFile,
                              const std::atomic<bool>& stop);

    Engine& engine;
    Options options;
    Settings settings;
    std::map<std::string, double> defaults;
    std::map<std::string, double> active;
    std::unique_ptr<WorkerThread> worker;
};
