/*
 * Passes attribution records to their event stream, holding back those that arrive before Start().
 * The tracking calls wrap their arguments in field views and hand them to Write(), which appends
 * at once when started and otherwise copies them into a Record that owns its data.
 */
#include "platform/sdk/Attribution.h"

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsStreams.h"

Attribution& Attribution::Of(Engine& engine) {
    if (Attribution* attribution = engine.FindService<Attribution>()) return *attribution;
    return engine.AddService<Attribution>(engine);
}

void Attribution::Start(const std::string& appToken, Environment environment) {
    if (started) return;
    // Set before any Write(): otherwise the start record would be held too, and the loop below
    // would push into the list it is walking.
    started = true;
    const EventField fields[] = {{"app_token", appToken}, {"environment", environment == Environment::Production ? "production" : "sandbox"}};
    Write("start", fields);
    for (Record& record : held) Write(std::move(record));
    held.clear();
}

void Attribution::TrackEvent(const std::string& eventToken) {
    const EventField fields[] = {{"token", eventToken}};
    Write("event", fields);
}

void Attribution::TrackAdRevenue(const AdRevenue& record) {
    const EventField fields[] = {{"source", record.source},   {"revenue", record.revenue}, {"currency", record.currency},
                                 {"network", record.network}, {"ad_unit", record.adUnit},  {"placement", record.placement}};
    Write("ad_revenue", fields);
}

void Attribution::Write(std::string_view name, std::span<const EventField> parameters) {
    if (started) {
        AnalyticsStreams::Of(engine).Attribution().AppendFields("attribution", name, parameters);
        return;
    }
    // The views may not outlive the call, so names and values are copied. ordered_json keeps the
    // fields in the order given.
    Record record{std::string(name), nlohmann::ordered_json::object()};
    for (const EventField& field : parameters) {
        std::visit([&](const auto& value) { record.parameters[std::string(field.name)] = value; }, field.value);
    }
    Write(std::move(record));
}

void Attribution::Write(Record record) {
    if (!started) {
        // When the list is full the new record is dropped and the earliest 256 stay.
        if (held.size() < kHeldBeforeStart) {
            held.push_back(std::move(record));
        } else {
            Log::Debug("attribution: not started; '{}' dropped", record.name);
        }
        return;
    }
    AnalyticsStreams::Of(engine).Attribution().Append("attribution", record.name, std::move(record.parameters));
}
