#include "services/RvModal.h"

#include "platform/engine/Time.h"

void RvModal::Show() {
    BasicModal::Show();
    showTime = static_cast<float>(Clock().Now());
}

void RvModal::Claim() {
    if (static_cast<float>(Clock().Now()) - showTime < kClaimGuard) return;
    if (OnClaimClick) OnClaimClick(rewardType);
    // Closes whether or not an ad can be shown.
    Hide();
}
