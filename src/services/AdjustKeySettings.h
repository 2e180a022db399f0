#pragma once
#include <string>
#include <vector>

class DataReader;

// A stage and the attribution event token sent when it is completed.
struct AdjustLevelEvent {
    int level = 0;
    std::string key;
};

// The attribution tokens of the build (assets/config/AdjustKeySettings.json). Android and iOS values
// are both carried; the properties return the Android ones.
class AdjustKeySettings {
public:
    static AdjustKeySettings FromData(const DataReader& data);

    const std::string& AdjustKey() const { return adjustKeyAndroid; }
    const std::vector<AdjustLevelEvent>& LevelEvents() const { return levelEventsAndroid; }
    const std::string& AdImpression1Key() const { return adImpression1KeyAndroid; }
    const std::string& AdImpression2Key() const { return adImpression2KeyAndroid; }
    const std::string& AdImpression3Key() const { return adImpression3KeyAndroid; }
    const std::string& AdImpression4Key() const { return adImpression4KeyAndroid; }

private:
    std::string adjustKeyAndroid;
    std::vector<AdjustLevelEvent> levelEventsAndroid;
    std::string adImpression1KeyAndroid;
    std::string adImpression2KeyAndroid;
    std::string adImpression3KeyAndroid;
    std::string adImpression4KeyAndroid;
    std::string adjustKeyIos;
    std::vector<AdjustLevelEvent> levelEventsIos;
    std::string adImpression1KeyIos;
    std::string adImpression2KeyIos;
    std::string adImpression3KeyIos;
    std::string adImpression4KeyIos;
};
