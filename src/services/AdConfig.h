#pragma once
#include <string>

class DataReader;

// The mediation identifiers of the build, an authored asset. The service reads the Android ids;
// the iOS ones are carried for the phone builds.
class AdConfig {
public:
    std::string sdkKey;
    std::string bannerAndroid;
    std::string interstitialAndroid;
    std::string rewardedAndroid;
    std::string bannerIOS;
    std::string interstitialIOS;
    std::string rewardedIOS;

    static AdConfig FromData(const DataReader& data);
};
