/*
 * Times the rewarded offers of a scene and pays out their rewards. Update decides when one is due,
 * ShowRv picks a template and opens its window, and the window's claim comes back to
 * OnModalAction, which shows the ad and grants the reward only if it was watched. The template
 * index doubles as the RvType value, so the two orders must match.
 */
#include "services/RvManager.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/AdService.h"
#include "services/Analytics.h"
#include "services/RvModal.h"

namespace {
constexpr double kQuietStart = 10;
constexpr int kBoostSeconds = 60;
constexpr int kGoldReward = 10;
}  // namespace

void RvManager::Start() { gameController = GameManager::Instance().GameController(); }

void RvManager::Update() {
    const float sceneTime = static_cast<float>(Clock().SceneTime());
    GameController* controller = gameController.Get();
    // Returning here leaves lastShowTime alone, so an offer that falls due during grace appears as
    // soon as grace ends.
    if (sceneTime < kQuietStart || !controller || controller->IsOnGrace()) return;
    // With lastShowTime at 0 and an interval of 180, the first offer comes just after scene time
    // 180.
    if (sceneTime - lastShowTime > interval) {
        ShowRv();
        // Moves even when nothing was shown.
        lastShowTime = sceneTime;
    }
}

void RvManager::ShowRv() {
    GameController* controller = gameController.Get();
    const int count = static_cast<int>(modalTemplates.size());
    if (!controller || count == 0) return;
    Random& random = GetEngine().GetRandom();
    int i = random.Range(0, count);
    // One redraw makes a repeat rarer but does not rule it out. As previousIndex starts at 0, a
    // first draw of DoubleBlobs is redrawn too.
    if (i == previousIndex) i = random.Range(0, count);

    const auto gold = static_cast<int>(RvType::Gold);
    const bool stageOne = GameManager::GameData().Stage == 1;
    // On stage 1 a draw of 2 (Gold) becomes 0 (DoubleBlobs), and if that boost is running nothing
    // is shown.
    if (stageOne && i == gold) i = static_cast<int>(RvType::DoubleBlobs);
    const bool running = (i == static_cast<int>(RvType::GateX2) && controller->GateX2Active()) ||
                         (i == static_cast<int>(RvType::DoubleBlobs) && controller->DoubleBlobsActive());
    if (running) {
        if (stageOne) return;
        i = gold;
    }
    // The swaps above can name a template that was not authored: with two templates, Gold is 2 and
    // nothing opens.
    if (i >= count) return;

    GameObject* object = GetEngine().Instantiate(modalTemplates[static_cast<std::size_t>(i)], &Owner());
    RvModal* modal = object ? object->GetComponent<RvModal>() : nullptr;
    if (!modal) {
        Log::Error("offer template '{}' holds no offer window", modalTemplates[static_cast<std::size_t>(i)]);
        return;
    }
    modal->Show();
    Ref<RvManager> self(this);
    modal->OnClaimClick = [self](RvType type) {
        if (self) self->OnModalAction(type);
    };
    // Only an offer that opened is remembered, and after any swap.
    previousIndex = i;
}

void RvManager::OnModalAction(RvType rewardType) {
    // Captures only the reward type, so the payout does not depend on this object outliving the
    // ad.
    AdService::Instance().ShowRewardedAd([rewardType](bool rewarded) {
        if (!rewarded) return;
        // The controller of now: the ad may have closed in a later stage's scene.
        GameController* controller = GameManager::Instance().GameController();
        if (!controller) return;
        switch (rewardType) {
            case RvType::DoubleBlobs:
                Analytics::LogAdEvent("Rw_watched_doubleblobs");
                controller->ActivateDoubleBlobs(kBoostSeconds);
                break;
            case RvType::GateX2:
                Analytics::LogAdEvent("Rw_watched_gatex2");
                controller->ActivateGateX2(kBoostSeconds);
                break;
            case RvType::Gold:
                Analytics::LogAdEvent("Rw_watched_gold");
                controller->OnGoldEarn(BigAmount(kGoldReward), Vec3{0, 0, 0});
                break;
        }
    });
}
