/*
 * Stands in for the ad mediation layer: tests set the answers in plain fields and read back what
 * was called. Loading and showing ads raise no notification, so a test drives the rest of the flow
 * with ReportReady and Report. Only the consent flow answers by itself, inside the call.
 */
#pragma once
#include "platform/sdk/AdMediation.h"

#include <string>
#include <vector>

// An ad network whose every answer the test sets and whose every call it counts; the test raises
// the notifications itself, when it wants them.
class ScriptedAdNetwork : public AdMediation {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    ConsentFlowGeography geography = ConsentFlowGeography::Other;

    int initializeCalls = 0;
    int interstitialLoads = 0;
    int rewardedLoads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;
    int consentShows = 0;
    // Holds the list from the latest initialisation, while initializeCalls tells whether there was
    // more than one.
    std::vector<std::string> adUnits;
    std::vector<std::string> testDevices;
    std::string sdkKey;
    std::vector<std::string> bannerCalls;  // "create", "colour", "load", "show", in call order

    void ReportReady() {
        // Works on a copy, so a handler may add or remove subscribers without upsetting the loop.
        const auto handlers = notifications.sdkInitialized;
        for (const auto& handler : handlers) handler();
    }
    // Raises one notification with a record of the format named.
    void Report(const AdNotification& notification, const std::string& format = "REWARDED", double revenue = 0.015) {
        // The unit name is built from the format, so the default gives "unit-REWARDED".
        Raise(notification, AdInfo{"unit-" + format, format, "TestNetwork", "", revenue});
    }

    void SetTestDeviceAdvertisingIds(std::vector<std::string> ids) override { testDevices = std::move(ids); }
    void SetSdkKey(std::string key) override { sdkKey = std::move(key); }
    void InitializeSdk(std::vector<std::string> ids) override {
        ++initializeCalls;
        adUnits = std::move(ids);
    }
    AdSdkConfiguration Configuration() const override { return {geography}; }
    void ShowConsentFlowForExistingUser(std::function<void()> onCompleted) override {
        ++consentShows;
        // Calling an empty std::function throws, hence the check.
        if (onCompleted) onCompleted();
    }
    // A load is only counted and does not make an ad ready; the test sets the flag itself.
    void LoadInterstitial(const std::string&) override { ++interstitialLoads; }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string&) override {
        ++interstitialShows;
        interstitialReady = false;
    }
    void LoadRewardedAd(const std::string&) override { ++rewardedLoads; }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string&) override {
        ++rewardedShows;
        // Showing uses the ad up, so a test that wants a second show has to set the flag again.
        rewardedReady = false;
    }
    // The banner calls share one list because their order matters, which separate counters would
    // lose.
    void CreateBanner(const std::string&, BannerPosition) override { bannerCalls.push_back("create"); }
    void SetBannerBackgroundColor(const std::string&, Color) override { bannerCalls.push_back("colour"); }
    void LoadBanner(const std::string&) override { bannerCalls.push_back("load"); }
    void ShowBanner(const std::string&) override { bannerCalls.push_back("show"); }
};
