#include "services/AdjustKeySettings.h"

#include "platform/engine/Resources.h"

namespace {
std::vector<AdjustLevelEvent> ReadLevelEvents(const DataReader& data, std::string_view field) {
    std::vector<AdjustLevelEvent> events;
    for (const DataReader& entry : data.Array(field)) events.push_back({entry.Int("level"), entry.String("key")});
    return events;
}
}  // namespace

AdjustKeySettings AdjustKeySettings::FromData(const DataReader& data) {
    AdjustKeySettings settings;
    settings.adjustKeyAndroid = data.String("adjustKeyAndroid");
    settings.levelEventsAndroid = ReadLevelEvents(data, "levelEventsAndroid");
    settings.adImpression1KeyAndroid = data.String("adImpression1KeyAndroid");
    settings.adImpression2KeyAndroid = data.String("adImpression2KeyAndroid");
    settings.adImpression3KeyAndroid = data.String("adImpression3KeyAndroid");
    settings.adImpression4KeyAndroid = data.String("adImpression4KeyAndroid");
    settings.adjustKeyIos = data.String("adjustKeyIos");
    settings.levelEventsIos = ReadLevelEvents(data, "levelEventsIos");
    settings.adImpression1KeyIos = data.String("adImpression1KeyIos");
    settings.adImpression2KeyIos = data.String("adImpression2KeyIos");
    settings.adImpression3KeyIos = data.String("adImpression3KeyIos");
    settings.adImpression4KeyIos = data.String("adImpression4KeyIos");
    return settings;
}
