#include "ui/GoldRewardModal.h"

#include "platform/ui/UiLabel.h"

void GoldRewardModal::PrepareAndShow(const BigAmount& amount) {
    // The plain text form: a whole 10 reads "10", not an abbreviated "10.00".
    if (UiLabel* label = goldLabel.Get()) label->text = amount.ToString();
    Show();
}
