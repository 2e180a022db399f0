#include "ui/MoneyTextController.h"

#include "core/IdleUtils.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TransformTweens.h"
#include "platform/ui/UiLabel.h"

#include <fmt/format.h>

#include <iterator>

namespace {
constexpr int kInitialCapacity = 4;
constexpr int kMostKept = 100;
constexpr float kShowY = 1;
constexpr float kRiseY = 1.25f;
constexpr float kGrowIn = 0.3f;
constexpr float kRise = 0.5f;
constexpr float kStay = 1.25f;
constexpr float kShrinkOut = 0.2f;
constexpr float kMergePop = 1.2f;  // scale a merged label jumps to, easing back to 1
constexpr float kMergePopTime = 0.15f;

float GroundDistance(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }
}  // namespace

void MoneyTextController::Start() { BuildPool(); }

void MoneyTextController::BuildPool() {
    if (moneyTextPool) return;
    if (!GetEngine().HasTemplate(moneyTextTemplate)) {
        // Said once: every kill would repeat it.
        if (!templateReported) Log::Error("money texts: no template at '{}'", moneyTextTemplate);
        templateReported = true;
        return;
    }
    moneyTextPool.emplace([this] { return CreateLabel(); },
                          [](const Ref<UiLabel>& label) {
                              if (label) label->Owner().SetActive(true);
                          },
                          [](const Ref<UiLabel>& label) {
                              if (label) label->Owner().SetActive(false);
                          },
                          [](const Ref<UiLabel>& label) {
                              if (label) label->GetEngine().Destroy(label->Owner());
                          },
                          kInitialCapacity, kMostKept);
}

Ref<UiLabel> MoneyTextController::CreateLabel() {
    GameObject* object = GetEngine().Instantiate(moneyTextTemplate, Vec3::Zero(), Quat::Euler(rotation), &Owner());
    if (!object) return nullptr;
    // The root is what moves, grows and is pooled, so it carries the label.
    UiLabel* label = object->GetComponent<UiLabel>();
    if (!label) {
        Log::Error("money texts: the root of '{}' has no label", moneyTextTemplate);
        GetEngine().Destroy(*object);
    }
    return label;
}

void MoneyTextController::WriteText(std::string& text, const BigAmount& amount, bool isGold) {
    // Written over the label's own text, whose storage stays: a kill costs no new string.
    text.clear();
    fmt::format_to(std::back_inserter(text), fmt::runtime(isGold ? GoldFormat : MoneyFormat), IdleUtils::FormatNumber(amount));
}

bool MoneyTextController::MergeInto(const BigAmount& amount, Vec3 position, bool isGold) {
    const double now = Clock().Now();
    std::erase_if(open, [](const Open& o) { return !o.label || !o.label->Owner().ActiveInHierarchy(); });
    for (Open& o : open) {
        if (o.isGold != isGold || now - o.shownAt > kMergeTime || GroundDistance(o.position, position) > kMergeRadius) continue;
        o.total = o.total + amount;
        WriteText(o.label->text, o.total, isGold);
        // Once grown in, it pops a little with each payout it takes.
        if (now - o.shownAt > kGrowIn) {
            Transform& transform = o.label->Owner().GetTransform();
            transform.SetLocalScale(Vec3::One() * kMergePop);
            DoScale(GetEngine().Tweens(), transform, 1, kMergePopTime).SetEase(Ease::OutQuad);
        }
        return true;
    }
    return false;
}

// A label past taking payouts still shows for a moment while it rises and shrinks; a new label
// over the same spot would be drawn across it, so the old one goes at once.
void MoneyTextController::ClearSpot(Vec3 position, bool isGold) {
    std::erase_if(open, [&](const Open& o) {
        if (o.isGold != isGold || GroundDistance(o.position, position) > kMergeRadius) return false;
        // Completing its tweens hands it back to the pool.
        GetEngine().Tweens().KillTarget(&o.label->Owner(), true);
        return true;
    });
}

void MoneyTextController::ShowText(const BigAmount& amount, Vec3 position, bool isGold) {
    // Kills can pay out before this controller's first frame.
    BuildPool();
    if (!moneyTextPool) return;
    if (MergeInto(amount, position, isGold)) return;
    ClearSpot(position, isGold);
    const Ref<UiLabel> label = moneyTextPool->Get();
    if (!label) return;
    open.push_back({label, position, amount, isGold, Clock().Now()});

    WriteText(label->text, amount, isGold);
    Transform& transform = label->Owner().GetTransform();
    transform.SetPosition({position.x, kShowY, position.z});
    transform.SetLocalScale(Vec3::Zero());

    TweenRunner& tweens = GetEngine().Tweens();
    DoScale(tweens, transform, 1, kGrowIn).SetEase(Ease::OutBack);
    tweens
        .To([&transform] { return transform.Position().y; },
            [&transform](float y) {
                const Vec3 at = transform.Position();
                transform.SetPosition({at.x, y, at.z});
            },
            kRiseY, kRise)
        .SetEase(Ease::OutBack)
        .SetTarget(label->Owner().Life(), &label->Owner());
    Ref<MoneyTextController> self(this);
    DoScale(tweens, transform, 0, kShrinkOut)
        .SetEase(Ease::InBack)
        .SetDelay(kStay)
        .OnComplete([self, label] {
            if (self && self->moneyTextPool && label) self->moneyTextPool->Release(label);
        });
}
