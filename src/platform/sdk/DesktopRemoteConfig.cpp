/*
 * Fetches a flat JSON object of numbers and makes it the active set that GetDouble reads before
 * the defaults. FetchAndActivate copies the options and settings and hands them to a worker, where
 * Fetch answers from the cache file while it is fresh enough and otherwise makes a request and
 * rewrites the cache. The outcome returns through the main-thread queue, and only there are the
 * active values replaced. A failed fetch leaves them as they were.
 */
#include "platform/sdk/DesktopRemoteConfig.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/WorkerThread.h"
#include "platform/net/Http.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

constexpr const char* kCacheFile = "remote_config.json";

// The system clock, not the steady one: the stamp is stored in the cache and compared in a later
// run, and a steady clock's starting point has no meaning across restarts.
int64_t WallClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The active values as the last fetch left them, with the wall-clock time of that fetch.
struct Cache {
    int64_t fetchedAt = 0;
    std::map<std::string, double> values;
};

// Nothing when the file is missing or damaged: the values are fetched afresh.
std::optional<Cache> ReadCache(const std::filesystem::path& file) {
    // What a write killed before its rename left behind.
    FileStore::RemoveTemporaryFiles(file);
    const std::optional<std::string> text = FileStore::ReadWholeFile(file);
    if (!text) return std::nullopt;
    try {
        const nlohmann::json json = ParseJson(*text, file.string());
        const DataReader cache(json, file.string());
        const int64_t fetchedAt = cache.Int64("fetchedAt");
        // Before 1970 is an edited file, and the age of the values could not even be worked out.
        if (fetchedAt < 0) cache.Fail("fetchedAt", "must be 0 or more");
        // The cached object is turned back into text so that it passes the same check as a fetched
        // document. One member that is not a number therefore rejects the whole cache.
        DesktopRemoteConfig::Parsed parsed = DesktopRemoteConfig::ParseValues(cache.Object("values").Json().dump());
        if (!parsed.error.empty()) cache.Fail("values", parsed.error);
        return Cache{fetchedAt, std::move(parsed.values)};
    } catch (const DataError& error) {
        Log::Warning("{}; the remote values are fetched afresh", error.what());
        return std::nullopt;
    }
}

void WriteCache(const std::filesystem::path& file, const Cache& cache) {
    nlohmann::json json = {{"fetchedAt", cache.fetchedAt}, {"values", nlohmann::json::object()}};
    for (const auto& [key, value] : cache.values) json["values"][key] = value;
    FileStore::WriteFileAtomically(file, json.dump(2) + "\n");
}

}  // namespace

std::string_view RemoteConfigService::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value cast from outside the enumerators. With no default case in the
    // switch, a compiler can still warn when a new enumerator is left out.
    return "UnavailableOther";
}

// The lookup goes by the base type, so a service registered earlier under it wins. The fallback
// passes no certificate bundle and no clock; the constructor fills in the clock.
RemoteConfigService& RemoteConfigService::Of(Engine& engine) {
    if (RemoteConfigService* service = engine.FindService<RemoteConfigService>()) return *service;
    return DesktopRemoteConfig::Install(engine, {DesktopRemoteConfig::UrlFromSettings(engine.Content()), {}, {}});
}

DesktopRemoteConfig::DesktopRemoteConfig(Engine& engine, Options options)
    : engine(engine), options(std::move(options)),
      worker(std::make_unique<WorkerThread>("remote config", engine.SharedMainThread())) {
    // The parameter of the same name has been moved from by now, so the member must be reached
    // through this->.
    if (!this->options.nowMilliseconds) this->options.nowMilliseconds = WallClockMilliseconds;
}

// Defined here because the header only forward-declares WorkerThread, and destroying the
// unique_ptr needs the complete type.
DesktopRemoteConfig::~DesktopRemoteConfig() = default;

DesktopRemoteConfig& DesktopRemoteConfig::Install(Engine& engine, Options options) {
    if (auto* existing = engine.FindService<DesktopRemoteConfig>()) {
        // Lets the worker finish under the old options before they are replaced. Defaults,
        // settings and active values stay as they are; only later fetches see the new options.
        existing->WaitIdle();
        if (!options.nowMilliseconds) options.nowMilliseconds = WallClockMilliseconds;
        existing->options = std::move(options);
        return *existing;
    }
    return engine.AddService<DesktopRemoteConfig>(engine, std::move(options));
}

std::string DesktopRemoteConfig::ResolveUrl(const std::string& setting, const std::filesystem::path& contentFolder) {
    if (setting.find("://") != std::string::npos) return setting;
    return "file://" + std::filesystem::absolute(contentFolder / setting).lexically_normal().string();
}

std::string DesktopRemoteConfig::UrlFromSettings(Resources& content) {
    try {
        const DataReader config(content.Json("config/game"), content.FileOf("config/game").string());
        return ResolveUrl(config.String("remoteConfigUrl", "config/remote.json"), content.Folder());
    } catch (const DataError& error) {
        Log::Error("{}; the remote values come from the bundled file", error.what());
        return ResolveUrl("config/remote.json", content.Folder());
    }
}

// All or nothing: {"a": 1, "b": "x"} stores a, stops at b with an error, and the values are
// cleared before returning. The parser is told not to throw, so malformed text shows up as a
// discarded value.
DesktopRemoteConfig::Parsed DesktopRemoteConfig::ParseValues(std::string_view text) {
    Parsed parsed;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        parsed.error = "the remote values are not JSON";
    } else if (!json.is_object()) {
        parsed.error = "the remote values are not a JSON object";
    } else {
        for (const auto& [key, value] : json.items()) {
            if (!value.is_number()) {
                parsed.error = "remote value '" + key + "' is not a number";
                break;
            }
            parsed.values[key] = value.get<double>();
        }
    }
    if (!parsed.error.empty()) parsed.values.clear();
    return parsed;
}

void DesktopRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
    // Nothing to install on the desktop: the answer comes on the next frame, as a real check's would.
    engine.MainThread().Post([onDone = std::move(onDone)] { onDone(DependencyStatus::Available); });
}

void DesktopRemoteConfig::SetDefaults(std::map<std::string, double> values, std::function<void()> onDone) {
    // Replaces the whole map instead of merging into it. GetDouble sees the new defaults at once,
    // before onDone has run.
    defaults = std::move(values);
    engine.MainThread().Post(std::move(onDone));
}

void DesktopRemoteConfig::SetConfigSettings(Settings value, std::function<void()> onDone) {
    settings = value;
    engine.MainThread().Post(std::move(onDone));
}

void DesktopRemoteConfig::FetchAndActivate(std::function<void(const FetchResult&)> onDone) {
    const std::filesystem::path cacheFile = DataFolder::Path() / kCacheFile;
    // Options and settings are copied into the job, so the main thread may change its own while
    // the worker reads these.
    worker->Run([this, cacheFile, options = options, settings = settings, onDone = std::move(onDone)] {
        FetchOutcome outcome = Fetch(options, settings, cacheFile, worker->StopFlag());
        engine.MainThread().Post([this, outcome = std::move(outcome), onDone] {
            FetchResult result = outcome.result;
            if (result.succeeded) {
                // Compared before the assignment: a fetch that brings the same map again succeeds
                // with activated false.
                result.activated = outcome.values != active;
                active = outcome.values;
            }
            onDone(result);
        });
    });
}

// Static and fed only by its arguments, so that the worker cannot reach the maps the main thread
// reads. It leaves activated unset, since only the main thread can compare with the active values.
DesktopRemoteConfig::FetchOutcome DesktopRemoteConfig::Fetch(const Options& options, const Settings& settings,
                                                             const std::filesystem::path& cacheFile,
                                                             const std::atomic<bool>& stop) {
    FetchOutcome outcome;
    const int64_t now = options.nowMilliseconds();
    const std::optional<Cache> cache = ReadCache(cacheFile);
    // A clock set back gives now < fetchedAt; the first test then forces a fetch and keeps the
    // unsigned cast from turning a negative age into a huge one. With an interval of 3600000 and a
    // stamp of 1000000, a call at 4599999 uses the cache and one at 4600000 goes out. An interval
    // of 0 goes out each time.
    if (cache && now >= cache->fetchedAt &&
        static_cast<uint64_t>(now - cache->fetchedAt) < settings.minimumFetchIntervalMilliseconds) {
        outcome.result.succeeded = true;
        outcome.values = cache->values;
        return outcome;
    }

    HttpRequest request;
    request.url = options.url;
    request.timeout = std::chrono::milliseconds(settings.fetchTimeoutMilliseconds);
    request.allowedSchemes = "https,file";
    request.caBundle = options.caBundle;
    const HttpResponse response = PerformHttpRequest(request, &stop);
    if (!response.Succeeded()) {
        // A transfer that completed failed by its status; otherwise the transport's own message
        // tells why.
        outcome.result.error = options.url + ": " +
                               (response.transferred ? "the server answered " + std::to_string(response.status) : response.error);
        return outcome;
    }
    Parsed parsed = ParseValues(response.body);
    if (!parsed.error.empty()) {
        outcome.result.error = options.url + ": " + parsed.error;
        return outcome;
    }
    // The stamp was taken before the request, so the interval runs from the start of the fetch.
    // The values are copied here because they are moved into the outcome below.
    WriteCache(cacheFile, {now, parsed.values});
    outcome.result.succeeded = true;
    outcome.values = std::move(parsed.values);
    return outcome;
}

// A fetched value hides a default of the same key. An empty result means neither map has the key,
// which a value of 0 could not express.
std::optional<double> DesktopRemoteConfig::GetDouble(std::string_view key) const {
    if (auto it = active.find(std::string(key)); it != active.end()) return it->second;
    if (auto it = defaults.find(std::string(key)); it != defaults.end()) return it->second;
    return std::nullopt;
}

void DesktopRemoteConfig::WaitIdle() { worker->WaitIdle(); }
