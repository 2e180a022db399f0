#pragma once
#include <string>
#include <variant>
#include <vector>

// Where analytics events go on this platform: there is no outside analytics service on desktop, so
// events are written to the log and kept in a short in-memory history (the developer tools and the
// tests read it). A phone build replaces this file with the SDK bindings.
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
void AddProgressionEvent(bool complete, const std::string& progression);
void AddDesignEvent(const std::string& name, double value);

// The most recent events, oldest first (at most kHistory).
constexpr std::size_t kHistory = 256;
const std::vector<Event>& History();
void ClearHistory();

}  // namespace AnalyticsSink
