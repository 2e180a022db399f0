#pragma once
#include "platform/engine/Engine.h"
#include "platform/sdk/EventStream.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The attribution role: started with an app token, then tracked events by token and ad-revenue
// records. On the desktop each becomes a JSON line in analytics/attribution.jsonl (see EventStream).
// Records tracked before the start are held and written when it comes, in order.
class Attribution : public EngineService {
public:
    enum class Environment { Sandbox, Production };
    // Read during the call only.
    struct AdRevenue {
        std::string_view source;
        double revenue = 0;
        std::string_view currency;
        std::string_view network;
        std::string_view adUnit;
        std::string_view placement;
    };

    explicit Attribution(Engine& engine) : engine(engine) {}
    static Attribution& Of(Engine& engine);

    void Start(const std::string& appToken, Environment environment);
    bool Started() const { return started; }
    void TrackEvent(const std::string& eventToken);
    void TrackAdRevenue(const AdRevenue& record);

    static constexpr std::size_t kHeldBeforeStart = 256;

private:
    struct Record {
        std::string name;
        nlohmann::ordered_json parameters;
    };
    void Write(std::string_view name, std::span<const EventField> parameters);
    void Write(Record record);

    Engine& engine;
    bool started = false;
    std::vector<Record> held;
};
