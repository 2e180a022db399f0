#include "platform/sdk/AnalyticsSink.h"

#include "platform/engine/Log.h"

namespace AnalyticsSink {
namespace {

std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

void Keep(Event event) {
    std::vector<Event>& events = Events();
    if (events.size() >= kHistory) events.erase(events.begin());
    events.push_back(std::move(event));
}

}  // namespace

void LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    Log::Info("[analytics] {}", name);
    Keep({Event::Kind::Named, name, 0, std::move(parameters)});
}

void AddProgressionEvent(bool complete, const std::string& progression) {
    Log::Info("[analytics] progression {} {}", complete ? "complete" : "start", progression);
    Keep({complete ? Event::Kind::ProgressionComplete : Event::Kind::ProgressionStart, progression, 0, {}});
}

void AddDesignEvent(const std::string& name, double value) {
    Log::Info("[analytics] design {} {}", name, value);
    Keep({Event::Kind::Design, name, value, {}});
}

const std::vector<Event>& History() { return Events(); }

void ClearHistory() { Events().clear(); }

}  // namespace AnalyticsSink
