/*
 * Sends each analytics event to the log, to the on-disk stream when there is a current engine, and
 * to a ring of recent events in memory. The public functions describe an event as fields that view
 * the caller's strings; Write() passes them to the stream and Keep() copies them into a ring slot.
 * History() rebuilds plain events from the slots into one shared snapshot, so the reference it
 * returns holds its contents only until the next History() or ClearHistory(). The ring is a single
 * static object without a lock, so calls must not overlap between threads.
 */
#include "platform/sdk/AnalyticsSink.h"

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsStreams.h"


namespace AnalyticsSink {
namespace {

// The history is a ring of slots made once with room for what an event carries. A slot keeps its
// text storage whatever kind of value it holds next, so keeping an event in steady play writes into
// storage the slot already has; History() builds the events from the slots.
constexpr std::size_t kParameterRoom = 8;
// Characters reserved per string. Longer text still fits; it just makes that string allocate.
constexpr std::size_t kTextRoom = 32;

// Text and number are separate fields, not a variant, so that storing a number does not destroy
// the string's storage. isText says which one counts; the other may be left over from an earlier
// event.
struct SlotParameter {
    std::string name;
    std::string text;
    double number = 0;
    bool isText = false;
};

struct Slot {
    Event::Kind kind = Event::Kind::Named;
    std::string name;
    double value = 0;
    std::vector<SlotParameter> parameters;  // all kept; `used` belong to the event
    std::size_t used = 0;
};

// The live events are slots (oldest + i) % kHistory for i below count. Until the ring is full,
// oldest stays 0.
struct Ring {
    std::vector<Slot> slots;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::vector<Event> snapshot;  // what History() hands out
};

Ring& Events() {
    static Ring ring;
    return ring;
}

// Copies one event into the next slot, overwriting the oldest once the ring is full.
void Keep(Event::Kind kind, std::string_view name, double value, std::span<const EventField> parameters) {
    Ring& ring = Events();
    // The first event pays for all the slots and their text storage.
    if (ring.slots.empty()) {
        ring.slots.resize(kHistory);
        for (Slot& slot : ring.slots) {
            slot.name.reserve(kTextRoom);
            slot.parameters.resize(kParameterRoom);
            for (SlotParameter& parameter : slot.parameters) {
                parameter.name.reserve(kTextRoom);
                parameter.text.reserve(kTextRoom);
            }
        }
    }
    std::size_t index;
    if (ring.count < kHistory) {
        index = (ring.oldest + ring.count++) % kHistory;
    } else {
        // With 256 slots full and oldest at 0, the next event takes slot 0 and oldest becomes 1;
        // after slot 255 it wraps to 0.
        index = ring.oldest;
        ring.oldest = (ring.oldest + 1) % kHistory;
    }
    Slot& slot = ring.slots[index];
    slot.kind = kind;
    slot.name.assign(name);
    slot.value = value;
    // Grows but never shrinks, since dropping entries would free their strings. `used` marks how
    // many belong to this event.
    if (slot.parameters.size() < parameters.size()) slot.parameters.resize(parameters.size());
    slot.used = parameters.size();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        SlotParameter& kept = slot.parameters[i];
        kept.name.assign(parameters[i].name);
        kept.isText = std::holds_alternative<std::string_view>(parameters[i].value);
        if (kept.isText) {
            kept.text.assign(std::get<std::string_view>(parameters[i].value));
        } else {
            kept.number = std::get<double>(parameters[i].value);
        }
    }
}

// On disk, for the uploader; without an engine (a bare unit test) only the history keeps it.
void Write(const char* service, std::string_view name, std::span<const EventField> parameters) {
    // Events() here is the stream's accessor, not the ring function above.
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
        // The fields only view the strings in `parameters`, which live until this function
        // returns, so the call below must be done with them by then.
        std::visit([&](const auto& value) { fields.push_back({parameter.name, value}); }, parameter.value);
    }
    LogEvent(std::string_view(name), fields);
}

void AddProgressionEvent(bool complete, const std::string& progression) {
    Log::Info("[analytics] progression {} {}", complete ? "complete" : "start", progression);
    const EventField fields[] = {{"type", "progression"}, {"status", complete ? "complete" : "start"}};
    Write("game_analytics", progression, fields);
    // The history carries the status in the kind and keeps no parameters, while the stream gets it
    // as a field.
    Keep(complete ? Event::Kind::ProgressionComplete : Event::Kind::ProgressionStart, progression, 0, {});
}

void AddDesignEvent(const std::string& name, double value) {
    Log::Info("[analytics] design {} {}", name, value);
    const EventField fields[] = {{"type", "design"}, {"value", value}};
    Write("game_analytics", name, fields);
    // The value is stored on the event itself, so the parameter list stays empty.
    Keep(Event::Kind::Design, name, value, {});
}

const std::vector<Event>& History() {
    Ring& ring = Events();
    ring.snapshot.clear();
    for (std::size_t i = 0; i < ring.count; ++i) {
        // With oldest at 3 and a full ring, i = 0 reads slot 3 and i = 253 wraps to slot 0.
        const Slot& slot = ring.slots[(ring.oldest + i) % kHistory];
        Event& event = ring.snapshot.emplace_back(Event{slot.kind, slot.name, slot.value, {}});
        // Stops at `used`, because entries past it are leftovers from earlier events.
        for (std::size_t p = 0; p < slot.used; ++p) {
            const SlotParameter& kept = slot.parameters[p];
            event.parameters.push_back({kept.name, kept.isText ? std::variant<std::string, double>(kept.text)
                                                               : std::variant<std::string, double>(kept.number)});
        }
    }
    return ring.snapshot;
}

// Only the counters and the snapshot are reset. The slots keep their storage for the events that
// follow.
void ClearHistory() {
    Ring& ring = Events();
    ring.oldest = 0;
    ring.count = 0;
    ring.snapshot.clear();
}

}  // namespace AnalyticsSink
