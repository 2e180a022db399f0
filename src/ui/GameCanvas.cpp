/*
 * Keeps the in-game HUD in step with the game record and the running stage. Refresh polls both
 * once a frame and writes the texts, prices, button states and panel positions, while slower
 * checks for the badge and the rating window run beside it. Start opens the stage's gold window
 * or, if no gold is waiting, goes on to the skip-ad promotion; otherwise the promotion follows
 * when the gold window closes. Rewards are booked in the windows' toggle handlers on closing. The
 * flag preventUpdatingFields links Refresh with the token effect: while it is set, the three
 * counters are left for the effect to write.
 */
#include "ui/GameCanvas.h"

#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "core/LevelController.h"
#include "core/RemoteConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"
#include "services/AudioManager.h"
#include "ui/AlertManager.h"
#include "ui/CoinFxAnimation.h"
#include "ui/GoldRewardModal.h"
#include "ui/LevelUpModal.h"
#include "ui/LockedButton.h"
#include "ui/ParticleAttractSystem.h"
#include "ui/RvCountdownIcon.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradeModal.h"

#include <string>

namespace {
// Gold panel and menu button, unlocked and locked, in their anchoring (both hang off the screen's
// side: the locked gold panel sits just past the right edge).
constexpr Vec2 kGoldPanelUnlocked{-111, -245};
// The panel is 222 wide and placed by its centre: at -111 its right side touches the screen's
// edge, at 120 its left side is 9 units beyond it.
constexpr Vec2 kGoldPanelLocked{120, -245};
constexpr float kMenuButtonUnlockedX = 81;
// The button is 124 wide, so at 62 it touches the left edge and at 81 it stands 19 units clear of
// it.
constexpr float kMenuButtonLockedX = 62;
constexpr float kSkipAdsShownX = -111;
constexpr float kSkipAdsHiddenX = 300;
constexpr float kSkipAdsSlide = 0.5f;
// Seconds, counted from the start of the slide-in. Both the slide-out and the release of the
// counters use it.
constexpr double kSkipAdsStay = 5;
constexpr float kAdCooldown = 10;
constexpr double kRatingAfter = 300;
// At 60 frames a second the badge is checked twice a second.
constexpr int kBadgeEveryFrames = 30;

// Null if the label is missing or has no parent, so callers can pass an unset Ref's pointer
// straight in.
RectTransform* Parent(const UiLabel* label) {
    if (!label || !label->Owner().Parent()) return nullptr;
    return label->Owner().Parent()->GetComponent<RectTransform>();
}
}  // namespace

void GameCanvas::Start() {
    // Must come before Refresh, which does nothing without a controller.
    gameCtrl = GameManager::Instance().GameController();
    // Only the key's presence counts here, not its value.
    if (!PlayerSettings::Store().HasKey("TutorialComplete")) {
        if (GameObject* tutorial = tutorialController.Get()) tutorial->SetActive(true);
    }
    Refresh();
    CheckBadge();
    canShowReview = PlayerSettings::Store().GetInt("Reviewed", 0) == 0;

    const ::GameData& data = GameManager::GameData();
    const ::LevelData* level = gameCtrl ? gameCtrl->LevelData() : nullptr;
    if (data.CanClaimGold && level) {
        // Copied, since the handler below runs long after this call and must book the same amount
        // the window shows.
        const BigAmount amount = level->goldReward;
        if (GoldRewardModal* window = AlertManager::Instance().ShowModal<GoldRewardModal>("Home/GoldRewardModal")) {
            window->PrepareAndShow(amount);
            Ref<GameCanvas> self(this);
            window->onToggle = [self, amount](bool shown) {
                if (self) self->OnGoldRewardToggle(amount, shown);
            };
        }
    } else {
        CheckSkipAdsPromotion();
    }
}

void GameCanvas::Update() {
    Refresh();
    CheckRating();
    if (Clock().frameCount % kBadgeEveryFrames == 0) CheckBadge();
}

// Leaves the HUD as it is while the controller, its level data or its lane is missing, so the code
// below may use all three unchecked.
void GameCanvas::Refresh() {
    GameController* controller = gameCtrl.Get();
    const ::LevelData* level = controller ? controller->LevelData() : nullptr;
    const LevelController* lane = controller ? controller->Level.Get() : nullptr;
    if (!level || !lane) return;
    const ::GameData& data = GameManager::GameData();
    const BigAmount& money = controller->Money();

    // The freeze covers these three counters only; prices, progress and buttons go on updating.
    if (!preventUpdatingFields) {
        if (UiLabel* label = moneyLabel.Get()) label->text = moneyText.Of(money);
        if (UiLabel* label = goldLabel.Get()) label->text = goldText.Of(controller->Gold());
        if (UiLabel* label = skipAdsLabel.Get()) label->text = std::to_string(data.SkipAds);
    }

    // The stage's offset shifts the price, while the button shows the plain level. The sum
    // saturates instead of wrapping. Each price is a reference into its own PriceAtLevel, so the
    // three need separate caches: a shared one would overwrite the first price with the next.
    const BigAmount& trapCost = trapPrice.Of(SaturatingAdd(data.TrapLevel, level->TrapOffset), IdleUtils::GetTrapCost);
    const BigAmount& speedCost = speedPrice.Of(SaturatingAdd(data.SpeedLevel, level->SpeedOffset), IdleUtils::GetSpeedCost);
    const BigAmount& enemyCost = enemyPrice.Of(data.EnemyLevel, IdleUtils::GetEnemyCost);

    // The ad offer rests for a while after each rewarded request, and never during the grace phase.
    bool adReady = false;
    if (!controller->IsOnGrace()) {
        // Strictly more than ten seconds: after a request at second 100 the offer is still held
        // back at second 110.
        adReady = AdService::Instance().IsRewardedVideoAvailable() && Clock().Now() - controller->LastButtonRvTime() > kAdCooldown;
    }
    if (UpgradeButton* button = trapButton.Get()) {
        // Written as "not less than", so having exactly the price is enough. The trap's ad offer
        // has a further cap: it ends once TrapRVCount reaches the level's MaxTrapRV.
        button->SetView(trapCost, data.TrapLevel, !(money < trapCost), data.TrapLevel >= lane->MaxTrap(),
                        adReady && data.TrapRVCount < level->MaxTrapRV);
    }
    if (UpgradeButton* button = speedButton.Get()) {
        button->SetView(speedCost, data.SpeedLevel, !(money < speedCost), data.SpeedLevel >= lane->MaxSpeedLevel(), adReady);
    }
    if (UpgradeButton* button = enemiesButton.Get()) {
        // Enemies have no top level here, hence the fixed false.
        button->SetView(enemyCost, data.EnemyLevel, !(money < enemyCost), false, adReady);
    }

    if (UiLabel* label = progressLabel.Get()) {
        label->text = totalMoneyText.Of(data.TotalMoney) + " / " + targetMoneyText.Of(level->targetMoney);
    }
    if (UiImage* fill = progressFill.Get()) {
        // Divided as big amounts first, so only the ratio has to fit a float: 250 of 1000 gives
        // 0.25.
        fill->fillAmount = static_cast<float>((data.TotalMoney / level->targetMoney).ToDouble());
    }

    LevelUpModal* levelUp = levelUpModal.Get();
    // Reaching the target exactly is enough. The flag stays set for the life of this canvas;
    // without it, closing the window would open it again on the next frame, as the total is still
    // past the target.
    if (!levelUpShown && levelUp && !levelUp->IsActive() && !(data.TotalMoney < level->targetMoney)) {
        Log::Info("{}", Clock().SceneTime());
        levelUp->Show();
        levelUpShown = true;
    }
    // Stays up after the window is closed, as the player's way back to it.
    if (GameObject* next = nextLevelButton.Get()) next->SetActive(levelUpShown);

    if (UiLabel* label = levelLabel.Get()) label->text = "关卡 " + std::to_string(data.Stage);
    // From stage 2 on the menu stays open even with no gold left; in stage 1 it takes some gold to
    // open it.
    PlaceGoldMenu(controller->Gold() > BigAmount(0) || data.Stage >= 2);
}

// Runs with each full Refresh and sets positions outright, so a tween on the gold panel's position
// or the menu button's x would be overwritten.
void GameCanvas::PlaceGoldMenu(bool unlocked) {
    if (RectTransform* panel = Parent(goldLabel.Get())) {
        // The counter's own parent pulses; its parent is the panel that moves.
        GameObject* holder = panel->Owner().Parent();
        if (RectTransform* moving = holder ? holder->GetComponent<RectTransform>() : nullptr) {
            moving->anchoredPosition = unlocked ? kGoldPanelUnlocked : kGoldPanelLocked;
        }
    }
    if (LockedButton* button = upgradesButton.Get()) {
        if (RectTransform* rect = button->Owner().GetComponent<RectTransform>()) {
            rect->anchoredPosition.x = unlocked ? kMenuButtonUnlockedX : kMenuButtonLockedX;
        }
        button->SetInteractable(unlocked);
    }
}

void GameCanvas::CheckBadge() {
    GameObject* badge = upgradeAvailableIcon.Get();
    const UpgradeModal* menu = upgradeModal.Get();
    if (badge && menu) badge->SetActive(menu->IsUpgradeAvailable());
}

void GameCanvas::CheckRating() {
    if (!canShowReview || Clock().SceneTime() < kRatingAfter) return;
    // The flag drops after this one try, so the window comes at most once per canvas. Nothing is
    // stored here; a later canvas reads "Reviewed" again.
    if (BasicModal* rating = ratingModal.Get()) rating->Show();
    canShowReview = false;
}

// Opening is ignored and closing pays. The flag is cleared along with the payment, so the same
// reward is not offered again, and only then may the promotion open.
void GameCanvas::OnGoldRewardToggle(const BigAmount& amount, bool shown) {
    if (shown) return;
    ::GameData& data = GameManager::GameData();
    data.Gold += amount;
    data.CanClaimGold = false;
    CheckSkipAdsPromotion();
}

void GameCanvas::CheckSkipAdsPromotion() {
    const ::GameData& data = GameManager::GameData();
    if (data.Stage < RemoteConfig::SkipAdsPromoLevel || data.SkipAdsRewardClaimed) return;
    const int amount = RemoteConfig::SkipAdsPromoAmount;
    // A configured amount below one switches the promotion off.
    if (amount < 1) return;
    GoldRewardModal* window = AlertManager::Instance().ShowModal<GoldRewardModal>("Home/SkipAdsRewardModal");
    if (!window) return;
    window->PrepareAndShow(BigAmount(amount));
    Ref<GameCanvas> self(this);
    window->onToggle = [self, amount](bool shown) {
        if (shown) return;
        ::GameData& record = GameManager::GameData();
        // Booked and saved before the canvas is checked: the tokens are granted even if the HUD is
        // gone by then, and only the show needs it.
        record.SkipAdsRewardClaimed = true;
        record.SkipAds = SaturatingAdd(record.SkipAds, amount);
        DataManager::Save();
        if (!self) return;
        // Before the effect starts, because the record already holds the new total and the next
        // Refresh would show it ahead of the first token's arrival.
        self->PreventUpdatingFields();
        self->ShowSkipAdsParticle(amount);
    };
}

void GameCanvas::ShowGoldFx(int amount, std::function<void()> onTick) {
    CoinFxAnimation* coins = coinFxAnimation.Get();
    if (!coins) return;
    Ref<GameCanvas> self(this);
    coins->OnTick = [self, onTick = std::move(onTick)](int) {
        AudioManager& audio = AudioManager::Instance();
        audio.PlayAudioWithDelayRestriction("Gold", 0.1f);
        audio.Vibrate(VibrationType::Light);
        if (self) {
            if (RectTransform* counter = Parent(self->goldLabel.Get())) {
                Ref<RectTransform> target(counter);
                // Back to full size first, so a pulse that begins during an earlier one starts
                // from 1 and not from, say, 1.06.
                counter->scale = 1;
                // Two Yoyo loops of 0.1 seconds: up to 1.1 and back. The pulse is bound to the
                // counter's life.
                self->GetEngine()
                    .Tweens()
                    .To([target] { return target ? target->scale : 1.0f; },
                        [target](float s) {
                            if (target) target->scale = s;
                        },
                        1.1f, 0.1f)
                    .SetLoops(2, LoopType::Yoyo)
                    .SetTarget(counter->Life(), counter);
            }
        }
        if (onTick) onTick();
    };
    coins->StartRoutine(coins->EmitFlow(amount));
}

// Moves x only and gives back an empty handle if there is no field. The delay lets a caller queue
// the slide-in and the later slide-out together.
TweenHandle GameCanvas::SlideSkipAdsField(float x, float delay) {
    RectTransform* field = skipAdsField.Get();
    if (!field) return {};
    Ref<RectTransform> target(field);
    return GetEngine()
        .Tweens()
        .To([target] { return target ? target->anchoredPosition.x : 0.0f; },
            [target](float value) {
                if (target) target->anchoredPosition.x = value;
            },
            x, kSkipAdsSlide)
        .SetEase(Ease::InOutExpo)
        .SetDelay(delay)
        .SetTarget(field->Life(), field);
}

void GameCanvas::ShowSkipAdsParticle(int amount) {
    // The record already includes the tokens, so the count begins below it: with 8 in the record
    // and 5 arriving, start is 3 and the label runs from 4 to 8. The amount is widened before it
    // is negated, so even the smallest int cannot overflow.
    const int start = SaturatingAdd(GameManager::GameData().SkipAds, -static_cast<int64_t>(amount));
    Ref<GameCanvas> self(this);
    SlideSkipAdsField(kSkipAdsShownX, 0)
        .OnComplete([self, start, amount] {
            if (!self) return;
            GameObject* object = self->GetEngine().Instantiate("SkipadsParticleAttractSystem", &self->Owner());
            ParticleAttractSystem* particles = object ? object->GetComponent<ParticleAttractSystem>() : nullptr;
            if (!particles) return;
            // Measured now, after the slide-in; before it the icon was still off screen and the
            // tokens would fly there.
            if (const RectTransform* icon = self->skipAdsIcon.Get()) {
                const UiCanvas screen = UiSystem::ScreenOf(self->GetEngine());
                const Vec2 centre = icon->WorldRect({screen.width, screen.height}).Centre();
                particles->SetTarget({centre.x, centre.y, 0});
            }
            // Shared, because copies of a std::function copy its captures: a plain int would give
            // each copy a count of its own.
            auto step = std::make_shared<int>(0);
            particles->OnAttract = [self, start, step] {
                *step += 1;
                if (self) {
                    // Written directly, which lasts only while Refresh keeps off this label.
                    if (UiLabel* label = self->skipAdsLabel.Get()) label->text = std::to_string(start + *step);
                }
                AudioManager& audio = AudioManager::Instance();
                audio.PlayAudioWithDelayRestriction("SkipAds", 0.1f);
                audio.Vibrate(VibrationType::Light);
            };
            particles->Emit(amount);
        });
    // Queued right away: it sets off at second 5 and ends at 5.5.
    SlideSkipAdsField(kSkipAdsHiddenX, static_cast<float>(kSkipAdsStay));
    // Real time: the counters come back even if the game is paused meanwhile.
    GetEngine().GetScheduler().Call(
        kSkipAdsStay,
        [self] {
            // The next Refresh then writes the record's own values, so a token that never arrived
            // cannot leave the label short.
            if (self) self->preventUpdatingFields = false;
        },
        true, Life());
}

// The type's value is the index into rvTimers. A value outside the list or an empty slot is
// ignored, and then onComplete is dropped without a call.
void GameCanvas::ShowRvTimer(RvType type, std::function<void()> onComplete, int seconds) {
    const auto index = static_cast<std::size_t>(type);
    if (static_cast<int>(type) < 0 || index >= rvTimers.size()) return;
    RvCountdownIcon* icon = rvTimers[index].Get();
    if (!icon) return;
    icon->SetTime(seconds);
    icon->Toggle(true);
    icon->SetOnComplete(std::move(onComplete));
}

// Only switches the icon off; the callback given to ShowRvTimer is not touched here.
void GameCanvas::HideRvTimer(RvType type) {
    const auto index = static_cast<std::size_t>(type);
    if (static_cast<int>(type) < 0 || index >= rvTimers.size()) return;
    if (RvCountdownIcon* icon = rvTimers[index].Get()) icon->Toggle(false);
}
