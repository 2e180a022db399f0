#pragma once
#include "platform/engine/Engine.h"
#include "platform/sdk/EventStream.h"

// The two outgoing streams of the desktop analytics roles: "events" (event analytics and game
// analytics) and "attribution". Both upload to the `analyticsUrl` setting of config/game.json when
// it is set.
class AnalyticsStreams : public EngineService {
public:
    struct Options {
        std::string uploadUrl;
        std::filesystem::path caBundle;
        // Applied to both streams; tests shorten the timings.
        EventStream::Options tuning;
    };

    AnalyticsStreams(Engine& engine, const Options& options);

    // The installed streams, or streams with the settings of config/game.json.
    static AnalyticsStreams& Of(Engine& engine);
    // Only before the first record; a second call keeps the first streams.
    static AnalyticsStreams& Install(Engine& engine, const Options& options);
    static std::string UploadUrlFromSettings(Resources& content);

    EventStream& Events() { return events; }
    EventStream& Attribution() { return attribution; }

private:
    static EventStream::Options Stream(const Options& options, const char* name);

    EventStream events;
    EventStream attribution;
};
