#pragma once
#include "platform/sdk/EventStream.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The event-analytics and game-analytics roles on this platform: every event is one JSON line in the
// data folder's analytics/events.jsonl (uploaded when `analyticsUrl` is set, see EventStream), a log
// line, and an entry in a short in-memory history (the developer tools and the tests read it). A phone
// build replaces this file with the SDK bindings.
namespace AnalyticsSink {

struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
};

struct Event {
    enum class Kind { Named, ProgressionStart, ProgressionComplete, Design } kind;
    std::string name;
    double value = 0;
    std::vector<Parameter> parameters;
};

void LogEvent(const std::string& name, std::vector<Parameter> parameters = {});
// The same from views, for events sent in steady play: the record, the log line and the history
// entry reuse their storage.
void LogEvent(std::string_view name, std::span<const EventField> parameters);
void AddProgressionEvent(bool complete, const std::string& progression);
void AddDesignEvent(const std::string& name, double value);

// The most recent events, oldest first (at most kHistory): a copy taken at the call, read at once.
constexpr std::size_t kHistory = 256;
const std::vector<Event>& History();
void ClearHistory();

}  // namespace AnalyticsSink
