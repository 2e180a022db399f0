/*
 * Simulates an ad network inside the engine: loads are timers with a random fill, and adverts are
 * UI pages and strips built in code. A full-screen unit goes from Idle through Loading and Ready
 * to Showing and back to Idle, driven by Load, FinishLoad, Show and Close. The page reference is
 * shared with the consent dialog, so one page is open at a time. Banners run apart from this and
 * reload themselves on a timer. Loads are ignored until InitializeSdk has finished, and displays,
 * revenue, rewards and closings reach the game through the handler lists in notifications.
 */
#include "platform/sdk/TestAdNetwork.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

#include <cmath>
#include <utility>

namespace {

constexpr Color kPageBackground{0.07f, 0.08f, 0.11f, 1};
constexpr Color kInterstitialCreative{0.27f, 0.52f, 0.93f, 1};
constexpr Color kRewardedCreative{0.93f, 0.52f, 0.18f, 1};
constexpr Color kBannerCreative{0.99f, 0.86f, 0.36f, 1};
constexpr Color kDarkText{0.12f, 0.13f, 0.17f, 1};
constexpr Color kDialog{0.98f, 0.97f, 0.95f, 1};
constexpr Color kAgree{0.30f, 0.70f, 0.36f, 1};
constexpr Color kDecline{0.60f, 0.62f, 0.66f, 1};
constexpr Color kBarBack{1, 1, 1, 0.25f};
constexpr Color kBarFill{1, 1, 1, 1};
constexpr Color kDimmed{0, 0, 0, 0.6f};
constexpr Vec2 kCentre{0.5f, 0.5f};

// Runs a page's clock: `onTick` every frame with the real seconds since the page opened.
class TestAdPage : public Behaviour {
public:
    std::function<void(double)> onTick;

protected:
    void Start() override { openedAt = Clock().realTime; }
    void Update() override {
        // Measured from the opening moment rather than summed frame by frame, so a long frame adds
        // no drift. With openedAt at 12.0, a frame at 14.5 passes 2.5.
        if (onTick) onTick(Clock().realTime - openedAt);
    }

private:
    double openedAt = 0;
};

// Creates a fixed-size child placed by an offset from a point of its parent. In this layout y
// grows downwards, so anchor {1, 0} is the top right corner and {0.5, 1} the middle of the lower
// edge.
GameObject& Node(GameObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivot = kCentre) {
    GameObject& node = parent.GetEngine().CreateObject(std::move(name), &parent);
    RectTransform& rect = node.AddComponent<RectTransform>();
    rect.SetFixed(anchor, size, position);
    rect.pivot = pivot;
    return node;
}

UiImage& Panel(GameObject& node, Color color, float cornerRadius = 0) {
    UiImage& image = node.AddComponent<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

UiLabel& Text(GameObject& parent, std::string name, Vec2 size, Vec2 position, std::string text, float textSize, Color color) {
    UiLabel& label = Node(parent, std::move(name), kCentre, size, position).AddComponent<UiLabel>();
    label.text = std::move(text);
    label.size = textSize;
    label.color = color;
    label.align = TextAlign::Centre;
    label.verticalAlign = TextVerticalAlign::Middle;
    return label;
}

UiButton& PageButton(GameObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot, std::string text,
                     Color color, Color textColor) {
    GameObject& node = Node(parent, std::move(name), anchor, size, position, pivot);
    // Half the height as corner radius makes a pill: a button 110 high gets a radius of 55, and
    // its text a size of 44.
    Panel(node, color, size.y / 2);
    UiButton& button = node.AddComponent<UiButton>();
    Text(node, "Text", size, {}, std::move(text), size.y * 0.4f, textColor);
    return button;
}

// The advert itself: a coloured card with the test banner's words.
void Creative(GameObject& page, Color color, const std::string& kind, const std::string& adUnit) {
    // Centred on the page, the card reaches 550 above and below the middle. The countdown and
    // progress bar of a rewarded page, at 640 and 720, therefore sit below it.
    GameObject& card = Node(page, "Creative", kCentre, {900, 1100});
    Panel(card, color, 48);
    Text(card, "Title", {860, 160}, {0, -180}, "测试广告", 120, Color::White());
    Text(card, "Kind", {860, 90}, {0, -30}, kind, 60, Color::White());
    Text(card, "Unit", {860, 60}, {0, 420}, std::string(TestAdNetwork::kNetworkName) + " · " + adUnit, 32, Color{1, 1, 1, 0.8f});
}

std::string RewardCountdown(double secondsLeft) {
    // Rounds up so that the last second reads 1, not 0: 4.2 gives 5 and 0.3 gives 1. The clamp
    // keeps a remainder below zero from showing as a negative number.
    return fmt::format("{} 秒后获得奖励", static_cast<int>(std::ceil(std::max(0.0, secondsLeft))));
}

ConsentFlowGeography GeographyNamed(const DataReader& data, std::string_view field) {
    // A missing field reads as "other", whatever the settings held before. A name outside the
    // three fails the read instead of falling back.
    const std::string name = data.String(field, "other");
    if (name == "gdpr") return ConsentFlowGeography::Gdpr;
    if (name == "other") return ConsentFlowGeography::Other;
    if (name == "unknown") return ConsentFlowGeography::Unknown;
    data.Fail(field, "expected \"gdpr\", \"other\" or \"unknown\"");
}

}  // namespace

// Starts from the built-in settings and replaces them field by field. A value out of range fails
// the whole read rather than being clamped, and AdMediation::Of then stays on the built-in
// settings for all fields.
TestAdNetworkSettings TestAdNetworkSettings::FromData(const DataReader& data) {
    TestAdNetworkSettings settings;
    auto seconds = [&](std::string_view field, double fallback) {
        const double value = data.Double(field, fallback);
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused as well.
        if (!(value >= 0 && value <= 3600)) data.Fail(field, "expected seconds from 0 to 3600");
        return value;
    };
    auto dollars = [&](std::string_view field, double fallback) {
        const double value = data.Double(field, fallback);
        if (!(value >= 0 && value <= 1000)) data.Fail(field, "expected an eCPM from 0 to 1000 dollars");
        return value;
    };
    settings.initializeSeconds = seconds("initializeSeconds", settings.initializeSeconds);
    settings.loadSeconds = seconds("loadSeconds", settings.loadSeconds);
    settings.fillRate = data.Double("fillRate", settings.fillRate);
    if (!(settings.fillRate >= 0 && settings.fillRate <= 1)) data.Fail("fillRate", "expected a share from 0 to 1");
    settings.interstitialCloseDelay = seconds("interstitialCloseDelay", settings.interstitialCloseDelay);
    settings.rewardedSeconds = seconds("rewardedSeconds", settings.rewardedSeconds);
    settings.bannerRefreshSeconds = seconds("bannerRefreshSeconds", settings.bannerRefreshSeconds);
    // The shared check lets 0 through. A banner reloads itself after this delay, so with 0 there
    // would be no pause between one load and the next.
    if (settings.bannerRefreshSeconds < 1) data.Fail("bannerRefreshSeconds", "expected at least 1 second");
    settings.bannerEcpm = dollars("bannerEcpm", settings.bannerEcpm);
    settings.interstitialEcpm = dollars("interstitialEcpm", settings.interstitialEcpm);
    settings.rewardedEcpm = dollars("rewardedEcpm", settings.rewardedEcpm);
    settings.consentGeography = GeographyNamed(data, "consentGeography");
    // Read as a signed int so that a negative seed can be refused; cast straight to uint32_t, -1
    // would become 4294967295.
    const int seed = data.Int("seed", static_cast<int>(settings.seed));
    if (seed < 0) data.Fail("seed", "expected a seed of 0 or more");
    settings.seed = static_cast<uint32_t>(seed);
    return settings;
}

// Calls the handlers without copying them, while allowing the list to change during a call. Each
// handler is moved to a local first, so a subscription that reallocates the vector cannot move it
// while it runs. The count is taken up front, so handlers added during this raise wait for the
// next one; the second bound covers a list that has shrunk.
void AdMediation::Raise(AdNotification& notification, const AdInfo& info) {
    const std::size_t count = notification.size();
    for (std::size_t i = 0; i < count && i < notification.size(); ++i) {
        std::function<void(const AdInfo&)> handler = std::move(notification[i]);
        // The slot is empty while its handler runs, so raising the same event from inside the
        // handler skips it instead of recursing into it.
        notification[i] = nullptr;
        if (handler) handler(info);
        // Put back only if the slot still exists and is still empty, so a handler written there
        // during the call is kept.
        if (i < notification.size() && !notification[i]) notification[i] = std::move(handler);
    }
}

void AdMediation::Raise(const AdNotification& notification, const AdInfo& info) {
    // A copy: a handler may subscribe another.
    const AdNotification handlers = notification;
    for (const auto& handler : handlers) {
        if (handler) handler(info);
    }
}

AdMediation& AdMediation::Of(Engine& engine) {
    // An ad mediation installed beforehand wins, and the configuration is then not read at all.
    if (AdMediation* installed = engine.FindService<AdMediation>()) return *installed;
    TestAdNetworkSettings settings;
    constexpr std::string_view kConfig = "config/AdConfig";
    try {
        // The assignment happens only when the whole read succeeds, so a DataError leaves the
        // built-in values and not a half-read mixture.
        settings = TestAdNetworkSettings::FromData(DataReader(engine.Content().Json(kConfig), std::string(kConfig)).Object("testNetwork"));
    } catch (const DataError& error) {
        Log::Error("test ad network on its built-in settings: {}", error.what());
    }
    return engine.AddService<TestAdNetwork>(engine, settings);
}

// Load times and fill results draw from this one generator, so the seed and the order of requests
// together decide the outcome. An extra draw anywhere shifts the results after it.
TestAdNetwork::TestAdNetwork(Engine& engine, TestAdNetworkSettings settings)
    : engine(engine), settings(settings), random(settings.seed) {}

// Their buttons call this network: the pages and the banner go with it. (At the engine's end the
// scenes, and so the layer, are already gone.)
TestAdNetwork::~TestAdNetwork() {
    if (GameObject* root = layer.Get()) engine.Destroy(*root);
}

std::string_view TestAdNetwork::FormatName(Format format) {
    switch (format) {
        case Format::Banner: return "BANNER";
        case Format::Interstitial: return "INTERSTITIAL";
        case Format::Rewarded: return "REWARDED";
    }
    return "";
}

AdInfo TestAdNetwork::InfoFor(const std::string& adUnit, Format format) const {
    AdInfo info;
    FillInfo(info, adUnit, format);
    return info;
}

// Writes into an existing AdInfo, so a banner that refreshes again and again can reuse the storage
// of its strings. The placement is cleared so that no earlier value lingers.
void TestAdNetwork::FillInfo(AdInfo& info, const std::string& adUnit, Format format) const {
    info.adUnitIdentifier.assign(adUnit);
    info.adFormat.assign(FormatName(format));
    info.networkName.assign(kNetworkName);
    info.placement.clear();
    const double ecpm = format == Format::Banner         ? settings.bannerEcpm
                        : format == Format::Interstitial ? settings.interstitialEcpm
                                                         : settings.rewardedEcpm;
    // An eCPM is the price of a thousand impressions, so one impression earns a thousandth of it:
    // 5 dollars gives 0.005.
    info.revenue = ecpm / 1000;
}

void TestAdNetwork::SetTestDeviceAdvertisingIds(std::vector<std::string> ids) { testDevices = std::move(ids); }

void TestAdNetwork::SetSdkKey(std::string key) { sdkKey = std::move(key); }

void TestAdNetwork::InitializeSdk(std::vector<std::string> adUnitIds) {
    // The initializing flag stays set after the start has finished. A second call does nothing,
    // whether it comes during the start or later, and the handlers are not told twice.
    if (initializing || initialized) return;
    initializing = true;
    Log::Info("[TestNetwork] starting in test mode with {} ad units and {} test devices", adUnitIds.size(), testDevices.size());
    engine.GetScheduler().Call(
        settings.initializeSeconds,
        [this] {
            // Set before the handlers run, so that they can request adverts straight away; Load
            // and LoadBanner ignore requests while it is false.
            initialized = true;
            // Loops over a copy, because a handler that subscribes another could reallocate the
            // list and invalidate the iterators.
            const auto handlers = notifications.sdkInitialized;
            for (const auto& handler : handlers) {
                if (handler) handler();
            }
        },
        true, alive);
}

AdSdkConfiguration TestAdNetwork::Configuration() const { return {settings.consentGeography}; }

// --- loading ---------------------------------------------------------------------------------------

double TestAdNetwork::LoadTime() { return settings.loadSeconds * random.Range(0.5f, 1.5f); }

bool TestAdNetwork::IsReady(const std::string& adUnit, Format format) const {
    // One page at a time: what is loaded waits until the screen is free.
    if (page) return false;
    const auto it = units.find(adUnit);
    // The format has to match too: a unit loaded as an interstitial is not ready as a rewarded ad.
    return it != units.end() && it->second.format == format && it->second.state == State::Ready;
}

void TestAdNetwork::Load(const std::string& adUnit, Format format) {
    // Like a real network before it is ready: the request goes nowhere.
    if (!initialized) return;
    FullScreenUnit& unit = units[adUnit];
    // A unit that is loading, ready or showing ignores the request, so it has at most one load in
    // flight and a ready advert is not replaced.
    if (unit.state != State::Idle) return;
    unit.format = format;
    unit.state = State::Loading;
    // LoadTime gives half to one and a half times loadSeconds: a setting of 2 takes 1 to 3
    // seconds. The lambda keeps its own copy of adUnit, since the caller's string may be gone by
    // then.
    engine.GetScheduler().Call(LoadTime(), [this, adUnit] { FinishLoad(adUnit); }, true, alive);
}

void TestAdNetwork::FinishLoad(const std::string& adUnit) {
    FullScreenUnit& unit = units[adUnit];
    if (unit.state != State::Loading) return;
    // With a fillRate of 0.8, a draw of 0.5 fills and one of 0.9 does not. No fill puts the unit
    // back to Idle and nothing retries it here, unlike a banner, so the game has to call Load
    // again. No handler is told of either result; readiness is asked for through IsReady.
    const bool filled = random.Value() < settings.fillRate;
    unit.state = filled ? State::Ready : State::Idle;
    Log::Debug("[TestNetwork] {} {}: {}", FormatName(unit.format), adUnit, filled ? "loaded" : "no fill");
}

void TestAdNetwork::LoadInterstitial(const std::string& adUnit) { Load(adUnit, Format::Interstitial); }
bool TestAdNetwork::IsInterstitialReady(const std::string& adUnit) const { return IsReady(adUnit, Format::Interstitial); }
void TestAdNetwork::ShowInterstitial(const std::string& adUnit) { Show(adUnit, Format::Interstitial); }
void TestAdNetwork::LoadRewardedAd(const std::string& adUnit) { Load(adUnit, Format::Rewarded); }
bool TestAdNetwork::IsRewardedAdReady(const std::string& adUnit) const { return IsReady(adUnit, Format::Rewarded); }
void TestAdNetwork::ShowRewardedAd(const std::string& adUnit) { Show(adUnit, Format::Rewarded); }

// --- full-screen ads -------------------------------------------------------------------------------

GameObject& TestAdNetwork::Layer() {
    // Built on first use, and again if the object has gone. It survives scene loads, so the pages
    // and banners under it do too.
    if (GameObject* existing = layer.Get()) return *existing;
    GameObject& root = engine.CreateObject("TestAdNetwork");
    root.AddComponent<RectTransform>().SetStretch();
    root.AddComponent<UiCanvasLayer>().sortingOrder = kSortingOrder;
    engine.DontDestroyOnLoad(root);
    layer = &root;
    return root;
}

GameObject& TestAdNetwork::MakePage(std::string name) {
    GameObject& root = engine.CreateObject(std::move(name), &Layer());
    root.AddComponent<RectTransform>().SetStretch();
    return root;
}

GameObject* TestAdNetwork::OpenPage() const { return page.Get(); }

void TestAdNetwork::Show(const std::string& adUnit, Format format) {
    if (!IsReady(adUnit, format)) {
        Log::Warning("[TestNetwork] no {} ad is ready for {}, or another page is open", FormatName(format), adUnit);
        return;
    }
    // Leaving Ready uses the loaded advert up: it is shown once, Close returns the unit to Idle,
    // and the next showing needs a new Load.
    units[adUnit].state = State::Showing;
    const bool rewarded = format == Format::Rewarded;
    GameObject& root = MakePage(rewarded ? "Rewarded" : "Interstitial");
    page = &root;
    Panel(root, kPageBackground);  // catches every tap: nothing reaches the game below
    Creative(root, rewarded ? kRewardedCreative : kInterstitialCreative, rewarded ? "激励视频" : "插屏广告", adUnit);

    // Anchor and pivot are both the top right corner, so the button sits 40 in from the right and
    // 60 down. On a rewarded page it reads "skip" until the reward is granted, then "close".
    UiButton& close = PageButton(root, "CloseButton", {1, 0}, {200, 110}, {-40, 60}, {1, 0}, rewarded ? "跳过" : "关闭",
                                 Color{1, 1, 1, 0.9f}, kDarkText);
    TestAdPage& clock = root.AddComponent<TestAdPage>();
    // The tick handlers hold Refs and test them before use, so a page element that has already
    // been destroyed is passed over.
    Ref<GameObject> closeObject(&close.Owner());
    if (rewarded) {
        UiLabel& countdown = Text(root, "Countdown", {900, 80}, {0, 640}, RewardCountdown(settings.rewardedSeconds), 52, Color::White());
        GameObject& bar = Node(root, "Progress", kCentre, {800, 24}, {0, 720});
        // Neither the bar nor its fill takes taps; the full-screen panel behind them does.
        Panel(bar, kBarBack, 12).raycastTarget = false;
        UiImage& fill = Panel(Node(bar, "Fill", kCentre, {800, 24}), kBarFill, 12);
        fill.fill = UiFill::Horizontal;
        fill.fillAmount = 0;
        fill.raycastTarget = false;
        rewardGranted = false;
        // Reads rewardGranted when pressed, not when the page is built, so the same button serves
        // an early skip and a close after the reward.
        close.onClick = [this, adUnit] { Close(adUnit, rewardGranted); };
        Ref<UiLabel> label(&countdown);
        Ref<UiImage> progress(&fill);
        Ref<UiLabel> closeText(close.Owner().Find("Text")->GetComponent<UiLabel>());
        clock.onTick = [this, adUnit, label, progress, closeText](double elapsed) {
            // Ticks on in the frame its close button was pressed: closed is closed.
            if (units[adUnit].state != State::Showing) return;
            const double duration = settings.rewardedSeconds;
            // With 30 seconds, 12 elapsed fills 0.4 of the bar. A duration of 0 would divide by
            // zero, so the bar is simply full, and the reward then comes on the first tick.
            if (progress) progress->fillAmount = duration > 0 ? static_cast<float>(std::min(1.0, elapsed / duration)) : 1.0f;
            // The page stays open after the reward until it is closed, and this return keeps later
            // frames from granting it again.
            if (rewardGranted) return;
            if (elapsed < duration) {
                if (label) label->text = RewardCountdown(duration - elapsed);
                return;
            }
            rewardGranted = true;
            if (label) label->text = "已获得奖励";
            if (closeText) closeText->text = "关闭";
            Log::Info("[TestNetwork] rewarded {}: reward granted", adUnit);
            Raise(notifications.rewardedReceivedReward, InfoFor(adUnit, Format::Rewarded));
        };
    } else {
        // Hidden until interstitialCloseDelay has passed. The tick checks ActiveSelf, so it
        // switches the button on once rather than every frame; a delay of 0 shows it on the first
        // tick.
        close.Owner().SetActive(false);
        close.onClick = [this, adUnit] { Close(adUnit, false); };
        clock.onTick = [this, closeObject](double elapsed) {
            GameObject* button = closeObject.Get();
            if (button && !button->ActiveSelf() && elapsed >= settings.interstitialCloseDelay) button->SetActive(true);
        };
    }

    Log::Info("[TestNetwork] {} {} shown", FormatName(format), adUnit);
    const AdInfo info = InfoFor(adUnit, format);
    // Raised once the page is complete and the unit is Showing, the display first and its revenue
    // second. Both receive the same info, a local that stays valid even if a handler closes the
    // page.
    Raise(rewarded ? notifications.rewardedDisplayed : notifications.interstitialDisplayed, info);
    Raise(rewarded ? notifications.rewardedRevenuePaid : notifications.interstitialRevenuePaid, info);
}

void TestAdNetwork::Close(const std::string& adUnit, bool rewardEarned) {
    FullScreenUnit& unit = units[adUnit];
    // A second press finds the unit no longer Showing and stops here, so the hidden event is
    // raised once for each showing.
    if (unit.state != State::Showing) return;
    unit.state = State::Idle;
    if (GameObject* open = page.Get()) engine.Destroy(*open);
    page.Reset();
    rewardGranted = false;
    const bool rewarded = unit.format == Format::Rewarded;
    Log::Info("[TestNetwork] {} {} closed{}", FormatName(unit.format), adUnit, rewarded && !rewardEarned ? " early, no reward" : "");
    // Raised last, with the unit Idle and the page reference empty, so a handler can load this
    // unit again or show another that is ready.
    Raise(rewarded ? notifications.rewardedHidden : notifications.interstitialHidden, InfoFor(adUnit, unit.format));
}

// --- consent ---------------------------------------------------------------------------------------

void TestAdNetwork::ShowConsentFlowForExistingUser(std::function<void()> onCompleted) {
    if (page) {
        Log::Warning("[TestNetwork] consent dialog not shown: another page is open");
        return;
    }
    GameObject& root = MakePage("Consent");
    page = &root;
    Panel(root, kDimmed);
    GameObject& dialog = Node(root, "Dialog", kCentre, {880, 720});
    Panel(dialog, kDialog, 40);
    Text(dialog, "Title", {800, 100}, {0, -260}, "隐私与广告", 64, kDarkText);
    Text(dialog, "Message", {780, 220}, {0, -80}, "我们和合作伙伴使用设备标识来展示广告。\n你可以随时更改这个选择。", 40, kDarkText);
    // Both buttons hold a copy of the answer lambda. The shared pointer gives them one callback
    // between them, rather than two copies with separate captured state.
    auto finish = std::make_shared<std::function<void()>>(std::move(onCompleted));
    auto answer = [this, finish](bool agreed) {
        Log::Info("[TestNetwork] consent {}", agreed ? "given" : "refused");
        if (GameObject* open = page.Get()) engine.Destroy(*open);
        // Cleared before the callback, so that it can open the next page; Show and this method
        // both refuse while a page is open.
        page.Reset();
        if (*finish) (*finish)();
    };
    // The two buttons are 340 wide and centred 190 to either side of the middle, which leaves a
    // gap of 40 between them.
    PageButton(dialog, "AgreeButton", {0.5f, 1}, {340, 120}, {190, -60}, {0.5f, 1}, "同意", kAgree, Color::White()).onClick = [answer] {
        answer(true);
    };
    PageButton(dialog, "DeclineButton", {0.5f, 1}, {340, 120}, {-190, -60}, {0.5f, 1}, "拒绝", kDecline, Color::White()).onClick =
        [answer] { answer(false); };
    Log::Info("[TestNetwork] consent dialog shown");
}

// --- banners ---------------------------------------------------------------------------------------

void TestAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) { banners[adUnit].position = position; }

void TestAdNetwork::SetBannerBackgroundColor(const std::string& adUnit, Color color) {
    Banner& banner = banners[adUnit];
    banner.background = color;
    // The colour is stored for a strip that is still to be drawn, and applied at once to one that
    // already exists.
    if (GameObject* strip = banner.strip.Get()) strip->GetComponent<UiImage>()->color = color;
}

void TestAdNetwork::LoadBanner(const std::string& adUnit) {
    const auto it = banners.find(adUnit);
    // The loading flag keeps a request from the game and one from the refresh timer from
    // overlapping. Looking the unit up with find means that an unknown one is ignored rather than
    // created.
    if (!initialized || it == banners.end() || it->second.loading) return;
    it->second.loading = true;
    // Banners are never forgotten, so their map keys stay put for the calls to name them by.
    const std::string* unit = &it->first;
    engine.GetScheduler().Call(LoadTime(), [this, unit] { FinishBannerLoad(*unit); }, true, alive);
}

void TestAdNetwork::FinishBannerLoad(const std::string& adUnit) {
    const auto it = banners.find(adUnit);
    if (it == banners.end()) return;
    const std::string* unit = &it->first;
    Banner& banner = it->second;
    // Cleared on a miss as well as a fill; if it stayed set, the LoadBanner call from the refresh
    // timer would return early and the banner would stop reloading.
    banner.loading = false;
    const bool filled = random.Value() < settings.fillRate;
    Log::Debug("[TestNetwork] BANNER {}: {}", adUnit, filled ? "loaded" : "no fill");
    // A banner keeps reloading on its own, as a real one refreshes.
    engine.GetScheduler().Call(settings.bannerRefreshSeconds, [this, unit] { LoadBanner(*unit); }, true, alive);
    // A miss leaves loaded and info as an earlier fill set them, so a banner on screen stays
    // there, and the refresh scheduled above tries again. With loadSeconds at 1 and
    // bannerRefreshSeconds at 10, one result follows another after 10.5 to 11.5 seconds, plus
    // frame delay.
    if (!filled) return;
    banner.loaded = true;
    FillInfo(banner.info, adUnit, Format::Banner);
    const AdInfo& info = banner.info;
    Raise(notifications.bannerLoaded, info);
    // Each creative on screen is one impression.
    if (banner.shown) Raise(notifications.bannerRevenuePaid, info);
}

void TestAdNetwork::ShowBanner(const std::string& adUnit) {
    const auto it = banners.find(adUnit);
    // A request before the first fill is dropped, not remembered. A bannerLoaded handler can make
    // it, since loaded is already set when that event is raised.
    if (it == banners.end() || !it->second.loaded || it->second.shown) return;
    it->second.shown = true;
    DrawBanner(adUnit);
    Log::Info("[TestNetwork] BANNER {} shown", adUnit);
}

bool TestAdNetwork::BannerShown() const {
    for (const auto& [unit, banner] : banners) {
        if (banner.shown) return true;
    }
    return false;
}

void TestAdNetwork::DrawBanner(const std::string& adUnit) {
    Banner& banner = banners[adUnit];
    // The strip is built once; later loads leave it as it is.
    if (banner.strip) return;
    const bool bottom = banner.position == BannerPosition::BottomCenter;
    GameObject& strip = engine.CreateObject("Banner", &Layer());
    RectTransform& rect = strip.AddComponent<RectTransform>();
    // The anchors span the full width, so a sizeDelta of 0 in x adds nothing to it. Anchor and
    // pivot share one edge in y, 1 for the bottom and 0 for the top, which keeps the strip inside
    // the canvas.
    rect.anchorMin = {0, bottom ? 1.0f : 0.0f};
    rect.anchorMax = {1, bottom ? 1.0f : 0.0f};
    rect.pivot = {0.5f, bottom ? 1.0f : 0.0f};
    rect.sizeDelta = {0, kBannerCanvasHeight};
    rect.anchoredPosition = {};
    Panel(strip, banner.background);  // a tap on a banner is the banner's, never the game's
    // The standard 320 x 50 creative, at the canvas's three pixels to the point.
    GameObject& card = Node(strip, "Creative", kCentre, {960, kBannerCanvasHeight});
    Panel(card, kBannerCreative, 12);
    Text(card, "Title", {600, kBannerCanvasHeight}, {}, "测试广告", 60, kDarkText);
    Text(card, "Network", {240, 40}, {340, 44}, std::string(kNetworkName), 26, kDarkText);
    // Kept so that SetBannerBackgroundColor can recolour the strip and a later DrawBanner finds
    // it.
    banner.strip = &strip;
}
