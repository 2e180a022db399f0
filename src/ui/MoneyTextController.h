#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"

#include <optional>
#include <string>
#include <string_view>

class UiLabel;

// Pops the floating "+amount" texts where money and gold are earned: a world-anchored label grows
// in over the spot, rises a little, and shrinks away about one and a half seconds later. Kills come
// in floods, so the labels are pooled. Its object must sit under a UiCanvasLayer for them to draw.
class MoneyTextController : public Behaviour {
public:
    // {0} is the formatted amount; sprite 0 is the money icon, 1 the gold one. Sizes here are in
    // the label's own units: the template's text size is what they are relative to.
    static constexpr std::string_view MoneyFormat = "+{0} <size=2><voffset=-0.25px><sprite=0>";
    static constexpr std::string_view GoldFormat = "+{0} <size=2><voffset=-0.25px><sprite=1>";

    std::string moneyTextTemplate;  // authored: a world-anchored label
    Vec3 rotation;                  // authored: Euler degrees the labels are made with

    void ShowText(const BigAmount& amount, Vec3 position, bool isGold);

    // Empty until the controller has started, or when its template is missing.
    const ObjectPool<Ref<UiLabel>>* MoneyTextPool() const { return moneyTextPool ? &*moneyTextPool : nullptr; }

protected:
    void Start() override;

private:
    void BuildPool();
    Ref<UiLabel> CreateLabel();

    std::optional<ObjectPool<Ref<UiLabel>>> moneyTextPool;
    bool templateReported = false;
};
