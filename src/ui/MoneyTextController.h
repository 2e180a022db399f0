#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UiLabel;

// Pops the floating "+amount" texts where money and gold are earned: a world-anchored label grows
// in over the spot, rises a little, and shrinks away about one and a half seconds later. Kills come
// in floods, so the labels are pooled. Its object must sit under a UiCanvasLayer for them to draw.
//
// Blobs queue at a trap and die on the same spot many times a second: a payout within
// `kMergeRadius` of a label shown less than `kMergeTime` ago adds to that label's number (with a
// little pop) instead of stacking a new label on it; a later payout there takes the spot over from
// the label still showing, so two never overlap.
class MoneyTextController : public Behaviour {
public:
    // {0} is the formatted amount; sprite 0 is the money icon, 1 the gold one. Sizes here are in
    // the label's own units: the template's text size is what they are relative to.
    static constexpr std::string_view MoneyFormat = "+{0} <size=2><voffset=-0.25px><sprite=0>";
    static constexpr std::string_view GoldFormat = "+{0} <size=2><voffset=-0.25px><sprite=1>";
    static constexpr float kMergeRadius = 1.5f;  // world units along the ground
    static constexpr float kMergeTime = 1.0f;    // seconds; before the label starts to shrink

    std::string moneyTextTemplate;  // authored: a world-anchored label
    Vec3 rotation;                  // authored: Euler degrees the labels are made with

    void ShowText(const BigAmount& amount, Vec3 position, bool isGold);

    // Empty until the controller has started, or when its template is missing.
    const ObjectPool<Ref<UiLabel>>* MoneyTextPool() const { return moneyTextPool ? &*moneyTextPool : nullptr; }

protected:
    void Start() override;

private:
    // A label still taking in payouts from its spot.
    struct Open {
        Ref<UiLabel> label;
        Vec3 position;
        BigAmount total;
        bool isGold = false;
        double shownAt = 0;
    };

    void BuildPool();
    Ref<UiLabel> CreateLabel();
    bool MergeInto(const BigAmount& amount, Vec3 position, bool isGold);
    void ClearSpot(Vec3 position, bool isGold);
    static void WriteText(std::string& text, const BigAmount& amount, bool isGold);

    std::optional<ObjectPool<Ref<UiLabel>>> moneyTextPool;
    bool templateReported = false;
    std::vector<Open> open;
};
