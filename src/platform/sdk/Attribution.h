#pragma once
#include "platform/engine/Engine.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The attribution role: started with an app token, then tracked events by token and ad-revenue
// records. On the desktop each becomes a JSON line in analytics/attribution.jsonl (see EventStream).
// Records tracked before the start are held and written when it comes, in order.
class Attribution : public EngineService {
public:
    enum class Environment { Sandbox, Production };
    struct AdRevenue {
        std::string source;
        double revenue = 0;
        std::string currency;
        std::string network;
        std::string adUnit;
        std::string placement;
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
    void Write(Record record);

    Engine& engine;
    bool started = false;
    std::vector<Record> held;
};
