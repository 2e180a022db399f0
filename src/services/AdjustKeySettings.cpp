/*
 * Fills an AdjustKeySettings from its data asset by running one reader twice, once for each
 * platform suffix, so both platforms follow the same field naming.
 */
#include "services/AdjustKeySettings.h"

#include "platform/engine/Resources.h"

#include <array>

namespace {
// Keeps the entries in file order, duplicates included. The order counts, because AdjustManager
// sends only the first entry that matches a level.
std::vector<AdjustLevelEvent> ReadLevelEvents(const DataReader& data, std::string_view field) {
    std::vector<AdjustLevelEvent> events;
    for (const DataReader& entry : data.Array(field)) events.push_back({entry.Int("level"), entry.String("key")});
    return events;
}
}  // namespace

AdjustKeySettings AdjustKeySettings::FromData(const DataReader& data) {
    AdjustKeySettings settings;
    // One platform's tokens: the fields of that platform end in `platform` ("Android", "Ios").
    const auto read = [&data](const std::string& platform, std::string& appToken, std::vector<AdjustLevelEvent>& levelEvents,
                              std::array<std::string*, 4> milestones) {
        appToken = data.String("adjustKey" + platform);
        levelEvents = ReadLevelEvents(data, "levelEvents" + platform);
        // The position in the array decides the field: index 0 with "Android" reads
        // "adImpression1KeyAndroid", index 3 with "Ios" reads "adImpression4KeyIos". The pointers
        // passed in must therefore stay in milestone order.
        for (std::size_t i = 0; i < milestones.size(); ++i) {
            *milestones[i] = data.String("adImpression" + std::to_string(i + 1) + "Key" + platform);
        }
    };
    read("Android", settings.adjustKeyAndroid, settings.levelEventsAndroid,
         {&settings.adImpression1KeyAndroid, &settings.adImpression2KeyAndroid, &settings.adImpression3KeyAndroid,
          &settings.adImpression4KeyAndroid});
    read("Ios", settings.adjustKeyIos, settings.levelEventsIos,
         {&settings.adImpression1KeyIos, &settings.adImpression2KeyIos, &settings.adImpression3KeyIos, &settings.adImpression4KeyIos});
    return settings;
}
