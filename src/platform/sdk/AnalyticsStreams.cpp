/*
 * Builds the two event streams as one engine service and decides where they upload. Of() reads the
 * address from the content on first use, while Install() takes the caller's options. Both return
 * the service that already exists, so whichever runs first fixes the settings.
 */
#include "platform/sdk/AnalyticsStreams.h"

#include "platform/engine/Log.h"

AnalyticsStreams::AnalyticsStreams(Engine& engine, const Options& options)
    : events(engine, Stream(options, "events")), attribution(engine, Stream(options, "attribution")) {}

// Starts from the shared tuning and then overwrites three fields, so a name, upload address or
// bundle set in the tuning has no effect.
EventStream::Options AnalyticsStreams::Stream(const Options& options, const char* name) {
    EventStream::Options stream = options.tuning;
    stream.name = name;
    stream.uploadUrl = options.uploadUrl;
    stream.caBundle = options.caBundle;
    return stream;
}

AnalyticsStreams& AnalyticsStreams::Of(Engine& engine) {
    if (AnalyticsStreams* streams = engine.FindService<AnalyticsStreams>()) return *streams;
    Options options;
    options.uploadUrl = UploadUrlFromSettings(engine.Content());
    return engine.AddService<AnalyticsStreams>(engine, options);
}

AnalyticsStreams& AnalyticsStreams::Install(Engine& engine, const Options& options) {
    if (AnalyticsStreams* streams = engine.FindService<AnalyticsStreams>()) return *streams;
    return engine.AddService<AnalyticsStreams>(engine, options);
}

// An empty result means no upload. Data errors end here as a log line, so a bad config does not
// reach the caller.
std::string AnalyticsStreams::UploadUrlFromSettings(Resources& content) {
    try {
        const DataReader config(content.Json("config/game"), content.FileOf("config/game").string());
        std::string url = config.String("analyticsUrl", "");
        if (!url.empty() && !url.starts_with("https://")) {
            Log::Error("{}: field 'analyticsUrl' must be an https:// URL; analytics stay on disk", config.File());
            return {};
        }
        return url;
    } catch (const DataError& error) {
        Log::Error("{}; analytics stay on disk", error.what());
        return {};
    }
}
