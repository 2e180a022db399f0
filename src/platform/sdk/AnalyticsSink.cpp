#include "platform/sdk/AnalyticsSink.h"

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsStreams.h"

namespace AnalyticsSink {
namespace {

std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

// On disk, for the uploader; without an engine (a bare unit test) only the history keeps it.
void Write(const char* service, const std::string& name, nlohmann::ordered_json parameters) {
    if (Engine::HasCurrent()) AnalyticsStreams::Of(Engine::Current()).Events().Append(service, name, std::move(parameters));
}

void Keep(Event event) {
    std::vector<Event>& events = Events();
    if (events.size() >= kHistory) events.erase(events.begin());
    events.push_back(std::move(event));
}

}  // namespace

void LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    Log::Info("[analytics] {}", name);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Parameter& parameter : parameters) {
        std::visit([&](const auto& value) { json[parameter.name] = value; }, parameter.value);
    }
    Write("event_analytics", name, std::move(json));
    Keep({Event::Kind::Named, name, 0, std::move(parameters)});
}

void AddProgressionEvent(bool complete, const std::string& progression) {
    Log::Info("[analytics] progression {} {}", complete ? "complete" : "start", progression);
    Write("game_analytics", progression, {{"type", "progression"}, {"status", complete ? "complete" : "start"}});
    Keep({complete ? Event::Kind::ProgressionComplete : Event::Kind::ProgressionStart, progression, 0, {}});
}

void AddDesignEvent(const std::string& name, double value) {
    Log::Info("[analytics] design {} {}", name, value);
    Write("game_analytics", name, {{"type", "design"}, {"value", value}});
    Keep({Event::Kind::Design, name, value, {}});
}

const std::vector<Event>& History() { return Events(); }

void ClearHistory() { Events().clear(); }

}  // namespace AnalyticsSink
