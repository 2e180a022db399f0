#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class GameObject;
class UiLabel;

// Says that tapping has the blobs running faster: a small pill with the speed icon and the bonus
// ("×1.6"), shown while the tap bonus stands above the normal pace and gone once it has eased back.
class SpeedBonusBadge : public Behaviour {
public:
    static constexpr float kShownAbove = 1.05f;

    Ref<GameObject> badge;  // authored: the pill, switched on and off
    Ref<UiLabel> label;     // authored: its number

protected:
    void Update() override;
};
