#include "platform/sdk/Attribution.h"

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsStreams.h"

Attribution& Attribution::Of(Engine& engine) {
    if (Attribution* attribution = engine.FindService<Attribution>()) return *attribution;
    return engine.AddService<Attribution>(engine);
}

void Attribution::Start(const std::string& appToken, Environment environment) {
    if (started) return;
    started = true;
    Write({"start", {{"app_token", appToken}, {"environment", environment == Environment::Production ? "production" : "sandbox"}}});
    for (Record& record : held) Write(std::move(record));
    held.clear();
}

void Attribution::TrackEvent(const std::string& eventToken) { Write({"event", {{"token", eventToken}}}); }

void Attribution::TrackAdRevenue(const AdRevenue& record) {
    Write({"ad_revenue",
           {{"source", record.source}, {"revenue", record.revenue}, {"currency", record.currency}, {"network", record.network},
            {"ad_unit", record.adUnit}, {"placement", record.placement}}});
}

void Attribution::Write(Record record) {
    if (!started) {
        if (held.size() < kHeldBeforeStart) {
            held.push_back(std::move(record));
        } else {
            Log::Debug("attribution: not started; '{}' dropped", record.name);
        }
        return;
    }
    AnalyticsStreams::Of(engine).Attribution().Append("attribution", record.name, std::move(record.parameters));
}
