#include "app/AutoPlayer.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "core/LevelController.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/sdk/TestAdNetwork.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSystem.h"
#include "services/RvModal.h"
#include "ui/AlertManager.h"
#include "ui/TapScreenTutorial.h"
#include "ui/TutorialController.h"
#include "ui/UpgradeModal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
// The middle of a portrait screen: the play area, away from every HUD button.
constexpr Vec2 kPlayArea{270, 480};

// How much of today's income a new slot lets the stream grow by, per slot already on: a full
// lane's share once enemy upgrades fill it. A speed level adds a little to every slot at once.
constexpr double kSlotHeadroom = 1.0;
constexpr double kSpeedHeadroom = 0.15;
// The share of the blobs now getting through that one more slot, or one more speed level, stops.
constexpr double kSlotCatches = 0.8;
constexpr double kSpeedCatches = 0.5;
// Once a third of the blobs get through, more blobs mostly walk past the traps too.
constexpr double kLeakShareThatStopsGrowth = 1.0 / 3;

double ToDouble(const BigAmount& amount) {
    const double value = amount.ToDouble();
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

double PerPrice(const UpgradeOffer& offer) { return offer.gain / std::max(offer.price, 1.0); }
// A player sits through a rewarded ad for an upgrade now and then, not at every chance.
constexpr double kUpgradeAdGap = 60;

// What the stream pays per second at an enemy level, before multipliers and taps. Each spawn is the
// toughest kind whose tier has filled up, and a tier fills faster the further the level is past its
// unlock, so a level can pay more through tougher blobs than through more of them.
double StreamValue(int level, const EnemyManager& spawner) {
    const auto& presets = spawner.Presets();
    auto reward = [&](std::size_t preset) {
        const std::size_t index = preset < presets.size() ? preset : 0;
        return presets.empty() ? 1.0 : static_cast<double>(presets[index]->reward);
    };
    double left = EnemyManager::SpawnRateForLevel(level), value = 0;
    for (int tier = EnemyManager::kToughTiers - 1; tier >= 0; --tier) {
        const auto i = static_cast<std::size_t>(tier);
        if (EnemyManager::toughEnemyBracket[i] > level) continue;
        const double fill = EnemyManager::toughEnemyRate[i] * (1.0 + level - EnemyManager::toughEnemyBracket[i]);
        const double taken = std::min(fill, left);
        value += taken * reward(i + 1);
        left -= taken;
    }
    return value + left * reward(0);
}
}  // namespace

void LaneWatch::Add(double seconds, double earned, int killed, int leaked) {
    if (!(seconds > 0)) return;
    // A short window while little has been seen, so the first rates are not stuck near zero.
    seen += seconds;
    const double window = std::clamp(seen, 2.0, kWindow);
    const double keep = std::exp(-seconds / window);
    income = income * keep + earned / seconds * (1 - keep);
    kills = kills * keep + killed / seconds * (1 - keep);
    leaks = leaks * keep + leaked / seconds * (1 - keep);
}

int ChooseOffer(const std::vector<UpgradeOffer>& offers, double money, double income) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
        if (!offers[i].available) continue;
        if (best < 0 || PerPrice(offers[i]) > PerPrice(offers[best])) best = i;
    }
    if (best < 0 || offers[best].pressable) return best;
    // Saving up for the best pays unless a cheaper upgrade earns its price back first.
    const double wait = income > 0 ? (offers[best].price - money) / income : std::numeric_limits<double>::infinity();
    int choice = -1;
    for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
        const UpgradeOffer& offer = offers[i];
        if (!offer.pressable || !(offer.gain > 0) || offer.price / offer.gain >= wait) continue;
        if (choice < 0 || PerPrice(offer) > PerPrice(offers[choice])) choice = i;
    }
    return choice;
}

void AutoPlayer::Start() {
    stageStart = Clock().Now();
    stage = GameManager::GameData().Stage;
    nextTap = stageStart + tapInterval;
    nextDecision = stageStart;
    lastWatch = stageStart;
    lastTotalMoney = ToDouble(GameManager::GameData().TotalMoney);
    hud = GetEngine().FindObject("GameCanvas");
    offerWindows = GetEngine().FindObject("RvManager");
    if (AlertManager::HasInstance()) alerts = AlertManager::Instance().Owner();
    // The player sees every kill and every blob that reaches the finish.
    if (EnemyManager* spawner = GameManager::Instance().EnemyManager()) {
        Ref<AutoPlayer> self(this);
        spawner->OnEnemyKilled.push_back([self](const Enemy&, const GameObject&) {
            if (self) ++self->killsSeen;
        });
        spawner->OnEnemyFinished.push_back([self](const Enemy&) {
            if (self) ++self->leaksSeen;
        });
    }
    Say(fmt::format("stage {} started at {:.1f} s of game time", GameManager::GameData().Stage, stageStart));
}

void AutoPlayer::OnDestroy() {
    // The stage-complete window's button reloads the scene, and this player with it.
    if (GameManager::HasInstance() && GameManager::GameData().Stage != stage) {
        Say(fmt::format("stage {} completed after {:.1f} s of game time", stage, Clock().Now() - stageStart));
    }
}

void AutoPlayer::Say(const std::string& line) {
    if (print) {
        print(line);
    } else {
        Log::Notice("{}", line);
    }
}

void AutoPlayer::Press(Vec2 pointer) {
    Input& input = GetEngine().GetInput();
    input.QueuePointerDown(pointer);
    input.QueuePointerUp(pointer);
}

const GameObject* AutoPlayer::OnScreen(std::string_view name) const {
    const GameObject* found = nullptr;
    for (const GameObject* root : {hud.Get(), offerWindows.Get(), alerts.Get()}) {
        if (root && !root->IsDestroyRequested() && (found = root->Find(name))) break;
    }
    return found;
}

bool AutoPlayer::TapButton(std::string_view name) { return TapButton(OnScreen(name)); }

bool AutoPlayer::TapButton(const GameObject* object) {
    UiSystem* ui = UiSystem::Find(GetEngine());
    if (!ui || !object || !object->ActiveInHierarchy()) return false;
    UiButton* button = object->GetComponent<UiButton>();
    const RectTransform* rect = object->GetComponent<RectTransform>();
    // A finger waits for a window to finish growing in.
    if (!button || !rect || !button->CanPress() || rect->WorldScale() < 0.99f) return false;
    const UiCanvas& screen = ui->Screen();
    const Vec2 pointer = rect->WorldRect({screen.width, screen.height}).Centre() * (1 / UiSystem::kCanvasPerPointerUnit);
    // Only what a finger there would really hit: not a button still growing in, or under a window.
    if (ui->RaycastPointer(pointer).button != button) return false;
    Press(pointer);
    return true;
}

void AutoPlayer::Update() {
    if (HandleAdPage()) return;
    GameController* controller = GameManager::Instance().GameController();
    if (!controller || !controller->LevelData()) return;
    Watch();
    const double now = Clock().Now();
    const ::GameData& data = GameManager::GameData();
    if (!targetReached && !(data.TotalMoney < controller->LevelData()->targetMoney)) {
        targetReached = true;
        Say(fmt::format("stage {} target {} reached after {:.1f} s of game time", data.Stage,
                        IdleUtils::FormatNumber(controller->LevelData()->targetMoney), now - stageStart));
    }
    if (now >= nextDecision) {
        nextDecision = now + decisionInterval;
        if (Decide(*controller)) return;
    }
    if (now >= nextTap) {
        Press(kPlayArea);
        nextTap = now + tapInterval * GetEngine().GetRandom().Range(0.5f, 1.5f);
    }
}

bool AutoPlayer::Decide(GameController& controller) {
    // The tutorial's dimming and then windows first: they cover everything else.
    if (CompleteTutorial()) return true;
    if (SkipRating()) return true;
    if (ClaimOffer()) return true;
    if (TapButton("ClaimButton")) return true;
    if (DismissTapHint()) return true;
    if (targetReached && TapButton("NextStageButton")) return true;
    if (UseUpgradeMenu()) return true;
    return BuyRunningUpgrade(controller) || WatchAdForUpgrade();
}

bool AutoPlayer::HandleAdPage() {
    const TestAdNetwork* network = GetEngine().FindService<TestAdNetwork>();
    const GameObject* page = network ? network->OpenPage() : nullptr;
    if (!page) return false;
    const double now = Clock().realTime;
    if (now < nextAdCheck) return true;
    nextAdCheck = now + decisionInterval;
    if (page->Name() == "Consent") {
        if (TapButton(page->Find("Dialog/AgreeButton"))) Say("agreed in the consent dialog");
        return true;
    }
    const bool rewarded = page->Name() == "Rewarded";
    if (rewarded && !network->RewardGranted()) return true;  // watching to the end
    if (!TapButton(page->Find("CloseButton"))) return true;
    Say(fmt::format("closed the {} at {:.1f} s of game time", rewarded ? "rewarded ad after its reward" : "interstitial",
                    Clock().Now() - stageStart));
    return true;
}

bool AutoPlayer::ClaimOffer() {
    const GameObject* claim = OnScreen("RvClaimButton");
    const RvModal* offer = nullptr;
    for (const GameObject* node = claim; node && !offer; node = node->Parent()) offer = node->GetComponent<RvModal>();
    // Past the window's guard against stray taps.
    if (!offer || Clock().Now() - offer->ShowTime() < RvModal::kClaimGuard || !TapButton(claim)) return false;
    static constexpr const char* kOffers[] = {"double income", "doubling gate", "gold"};
    Say(fmt::format("claimed the {} offer at {:.1f} s", kOffers[static_cast<int>(offer->rewardType)], Clock().Now() - stageStart));
    return true;
}

bool AutoPlayer::WatchAdForUpgrade() {
    if (Clock().Now() < nextUpgradeAd) return false;
    const struct {
        const char* name;
        const char* button;
    } offers[] = {{"enemies", "EnemiesButton/AdButton"}, {"trap", "TrapButton/AdButton"}, {"speed", "SpeedButton/AdButton"}};
    for (const auto& offer : offers) {
        if (!TapButton(offer.button)) continue;
        nextUpgradeAd = Clock().Now() + kUpgradeAdGap;
        Say(fmt::format("asked for a rewarded ad for the {} upgrade at {:.1f} s", offer.name, Clock().Now() - stageStart));
        return true;
    }
    return false;
}

bool AutoPlayer::UseUpgradeMenu() {
    const GameObject* badge = OnScreen("LeftColumn/UpgradesButton/Badge");
    const GameObject* menu = OnScreen("UpgradeModal");
    if (!menu || !menu->ActiveInHierarchy()) return badge && badge->ActiveInHierarchy() && TapButton("LeftColumn/UpgradesButton");
    // The cheapest affordable row (by `Upgrades` index), then close.
    const struct {
        const char* name;
        const char* path;
    } rows[] = {{"income", "Panel/Row_Income/BuyButton"},
                {"damage", "Panel/Row_Damage/BuyButton"},
                {"tap power", "Panel/Row_ClickPower/BuyButton"},
                {"luck", "Panel/Row_Luck/BuyButton"}};
    int cheapest = -1;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const GameObject* buy = menu->Find(rows[i].path);
        const UiButton* face = buy && buy->ActiveInHierarchy() ? buy->GetComponent<UiButton>() : nullptr;
        if (!face || !face->CanPress()) continue;
        if (cheapest < 0 || UpgradeModal::GetUpgradeCost(i) < UpgradeModal::GetUpgradeCost(cheapest)) cheapest = i;
    }
    if (cheapest >= 0 && TapButton(menu->Find(rows[cheapest].path))) {
        ++goldPurchases;
        Say(fmt::format("bought gold upgrade {} for {} gold at {:.1f} s", rows[cheapest].name,
                        IdleUtils::FormatNumber(UpgradeModal::GetUpgradeCost(cheapest)), Clock().Now() - stageStart));
        return true;
    }
    return TapButton(menu->Find("Panel/CloseButton"));
}

void AutoPlayer::Watch() {
    const double now = Clock().Now();
    const double total = ToDouble(GameManager::GameData().TotalMoney);
    watch.Add(now - lastWatch, std::max(total - lastTotalMoney, 0.0), killsSeen, leaksSeen);
    lastWatch = now;
    lastTotalMoney = total;
    killsSeen = 0;
    leaksSeen = 0;
}

std::vector<UpgradeOffer> AutoPlayer::RunningOffers(const GameController& controller) const {
    const ::GameData& data = GameManager::GameData();
    const LevelController* level = controller.Level.Get();
    const int slots = level ? level->MaxTrap() : 0;
    const int slotsOn = std::clamp(data.TrapLevel, 1, std::max(slots, 1));
    const double reward = watch.kills > 0 ? watch.income / watch.kills : controller.IncomeMultiplier();
    const double leakIncome = watch.leaks * reward;

    // A richer stream pays in proportion, as long as the traps still catch it.
    double enemyGain = EnemyManager::SpawnRateForLevel(1) * reward;
    const EnemyManager* spawner = GameManager::Instance().EnemyManager();
    if (data.EnemyLevel > 0 && spawner) {
        const double growth = StreamValue(SaturatingAdd(data.EnemyLevel, 1), *spawner) / StreamValue(data.EnemyLevel, *spawner) - 1;
        const double caught = std::clamp(1 - watch.LeakShare() / kLeakShareThatStopsGrowth, 0.0, 1.0);
        enemyGain = (watch.income + leakIncome) * growth * caught;
    }
    const double slotGain = leakIncome * kSlotCatches + watch.income / slotsOn * kSlotHeadroom;
    const double speedGain = leakIncome * kSpeedCatches + watch.income * kSpeedHeadroom;

    std::vector<UpgradeOffer> offers = {
        {"enemies", "EnemiesButton/Buy", ToDouble(controller.EnemyPrice()), enemyGain, true, false, &GameData::EnemyLevel},
        {"trap", "TrapButton/Buy", ToDouble(controller.TrapPrice()), slotGain, data.TrapLevel < slots, false, &GameData::TrapLevel},
        {"speed", "SpeedButton/Buy", ToDouble(controller.SpeedPrice()), speedGain,
         level && data.SpeedLevel < level->MaxSpeedLevel(), false, &GameData::SpeedLevel},
    };
    for (UpgradeOffer& offer : offers) {
        const GameObject* button = OnScreen(offer.button);
        const UiButton* face = button && button->ActiveInHierarchy() ? button->GetComponent<UiButton>() : nullptr;
        offer.available = offer.available && face;
        offer.pressable = offer.available && face->CanPress();
    }
    return offers;
}

bool AutoPlayer::BuyRunningUpgrade(GameController& controller) {
    const std::vector<UpgradeOffer> offers = RunningOffers(controller);
    const int choice = ChooseOffer(offers, ToDouble(controller.Money()), watch.income);
    if (choice < 0) return false;
    const UpgradeOffer& offer = offers[static_cast<std::size_t>(choice)];
    if (!TapButton(offer.button)) return false;
    ++purchases;
    Say(fmt::format("bought {} upgrade, now level {}, for {} at {:.1f} s", offer.name, SaturatingAdd(GameManager::GameData().*offer.level, 1),
                    IdleUtils::FormatNumber(BigAmount(offer.price)), Clock().Now() - stageStart));
    return true;
}

bool AutoPlayer::CompleteTutorial() {
    const GameObject* root = OnScreen("Tutorial");
    const TutorialController* tutorial = root ? root->GetComponent<TutorialController>() : nullptr;
    if (!tutorial || !tutorial->IsActiveAndEnabled() || tutorial->Progress() != 0) return false;
    const UiButton* focused = tutorial->addEnemyButton.Get();
    if (!focused) return false;
    // The hand comes a frame after the start: a player waits for it rather than tap ahead of it.
    if (!tutorial->IsFocused()) return focused->CanPress();
    if (!TapButton(&focused->Owner())) return false;
    ++purchases;
    Say(fmt::format("tutorial: bought enemies upgrade through the focused button at {:.1f} s", Clock().Now() - stageStart));
    return true;
}

bool AutoPlayer::DismissTapHint() {
    const GameObject* root = OnScreen("TapScreenTutorial");
    const TapScreenTutorial* hint = root ? root->GetComponent<TapScreenTutorial>() : nullptr;
    if (!hint || !hint->IsActive() || hint->WillDismiss()) return false;
    Press(kPlayArea);
    Say(fmt::format("tap hint: tapped the play area at {:.1f} s", Clock().Now() - stageStart));
    return true;
}

bool AutoPlayer::SkipRating() {
    if (!TapButton("RatingModal/Panel/SkipButton")) return false;
    Say(fmt::format("rating window: skipped at {:.1f} s", Clock().Now() - stageStart));
    return true;
}
