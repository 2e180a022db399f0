#include "platform/sdk/AnalyticsSink.h"

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsStreams.h"

#include <type_traits>

namespace AnalyticsSink {
namespace {

// The history is a ring of events made once with room for what an event carries, so that keeping
// one in steady play writes into storage the slot already has.
constexpr std::size_t kParameterRoom = 8;
constexpr std::size_t kTextRoom = 32;

struct Ring {
    // A slot's parameters vector keeps all its entries (and their storage); `used` says how many
    // belong to the event in it.
    std::vector<Event> slots;
    std::vector<std::size_t> used;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::vector<Event> snapshot;  // what History() hands out
};

Ring& Events() {
    static Ring ring;
    return ring;
}

void AssignText(std::variant<std::string, double>& slot, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&slot)) {
        held->assign(text);
    } else {
        slot.emplace<std::string>(text);
    }
}

void Keep(Event::Kind kind, std::string_view name, double value, std::span<const EventField> parameters) {
    Ring& ring = Events();
    if (ring.slots.empty()) {
        ring.slots.resize(kHistory);
        ring.used.assign(kHistory, 0);
        for (Event& slot : ring.slots) {
            slot.name.reserve(kTextRoom);
            slot.parameters.resize(kParameterRoom);
            for (Parameter& parameter : slot.parameters) {
                parameter.name.reserve(kTextRoom);
                std::get<std::string>(parameter.value).reserve(kTextRoom);
            }
        }
    }
    std::size_t index;
    if (ring.count < kHistory) {
        index = (ring.oldest + ring.count++) % kHistory;
    } else {
        index = ring.oldest;
        ring.oldest = (ring.oldest + 1) % kHistory;
    }
    Event* slot = &ring.slots[index];
    slot->kind = kind;
    slot->name.assign(name);
    slot->value = value;
    if (slot->parameters.size() < parameters.size()) slot->parameters.resize(parameters.size());
    ring.used[index] = parameters.size();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        Parameter& kept = slot->parameters[i];
        kept.name.assign(parameters[i].name);
        std::visit(
            [&](const auto& given) {
                if constexpr (std::is_same_v<std::decay_t<decltype(given)>, double>) {
                    kept.value = given;
                } else {
                    AssignText(kept.value, given);
                }
            },
            parameters[i].value);
    }
}

// On disk, for the uploader; without an engine (a bare unit test) only the history keeps it.
void Write(const char* service, std::string_view name, std::span<const EventField> parameters) {
    if (Engine::HasCurrent()) AnalyticsStreams::Of(Engine::Current()).Events().AppendFields(service, name, parameters);
}

}  // namespace

void LogEvent(std::string_view name, std::span<const EventField> parameters) {
    Log::Info("[analytics] {}", name);
    Write("event_analytics", name, parameters);
    Keep(Event::Kind::Named, name, 0, parameters);
}

void LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    std::vector<EventField> fields;
    fields.reserve(parameters.size());
    for (const Parameter& parameter : parameters) {
        std::visit([&](const auto& value) { fields.push_back({parameter.name, value}); }, parameter.value);
    }
    LogEvent(std::string_view(name), fields);
}

void AddProgressionEvent(bool complete, const std::string& progression) {
    Log::Info("[analytics] progression {} {}", complete ? "complete" : "start", progression);
    const EventField fields[] = {{"type", "progression"}, {"status", complete ? "complete" : "start"}};
    Write("game_analytics", progression, fields);
    Keep(complete ? Event::Kind::ProgressionComplete : Event::Kind::ProgressionStart, progression, 0, {});
}

void AddDesignEvent(const std::string& name, double value) {
    Log::Info("[analytics] design {} {}", name, value);
    const EventField fields[] = {{"type", "design"}, {"value", value}};
    Write("game_analytics", name, fields);
    Keep(Event::Kind::Design, name, value, {});
}

const std::vector<Event>& History() {
    Ring& ring = Events();
    ring.snapshot.clear();
    for (std::size_t i = 0; i < ring.count; ++i) {
        const std::size_t index = (ring.oldest + i) % kHistory;
        Event& copy = ring.snapshot.emplace_back(ring.slots[index]);
        copy.parameters.resize(ring.used[index]);
    }
    return ring.snapshot;
}

void ClearHistory() {
    Ring& ring = Events();
    ring.oldest = 0;
    ring.count = 0;
    ring.snapshot.clear();
}

}  // namespace AnalyticsSink
