#pragma once
#include "services/RvType.h"
#include "ui/BasicModal.h"

#include <functional>

// A rewarded offer window: watch an ad for its reward. The claim button calls Claim; a tap in the
// first second after the window opened is taken for a stray one and ignored.
class RvModal : public BasicModal {
public:
    static constexpr double kClaimGuard = 1;

    std::function<void(RvType)> OnClaimClick;
    RvType rewardType = RvType::DoubleBlobs;  // authored

    void Show() override;
    void Claim();
    float ShowTime() const { return showTime; }

private:
    float showTime = 0;  // game time
};
