/*
 * Builds an AdConfig from its data asset, holding the three Android ad unit ids to a stricter rule
 * than the other fields.
 */
#include "services/AdConfig.h"

#include "platform/engine/Resources.h"

AdConfig AdConfig::FromData(const DataReader& data) {
    // The service sends these three to the network; an empty one would load nothing.
    auto adUnit = [&](std::string_view field) {
        std::string id = data.String(field);
        if (id.empty()) data.Fail(field, "an ad unit id cannot be empty");
        return id;
    };
    AdConfig config;
    config.sdkKey = data.String("sdkKey");
    config.bannerAndroid = adUnit("bannerAndroid");
    config.interstitialAndroid = adUnit("interstitialAndroid");
    config.rewardedAndroid = adUnit("rewardedAndroid");
    // The iOS ids, like sdkKey, are read without the empty check, so a blank one is not reported
    // here.
    config.bannerIOS = data.String("bannerIOS");
    config.interstitialIOS = data.String("interstitialIOS");
    config.rewardedIOS = data.String("rewardedIOS");
    return config;
}
