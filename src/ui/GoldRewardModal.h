#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Object.h"
#include "ui/BasicModal.h"

class UiLabel;

// A reward window showing an amount (the stage's gold, the skip-ad tokens); closing it claims.
class GoldRewardModal : public BasicModal {
public:
    Ref<UiLabel> goldLabel;  // authored

    void PrepareAndShow(const BigAmount& amount);
};
