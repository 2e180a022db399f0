#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

// Pops the floating "+amount" texts where money and gold are earned.
class MoneyTextController : public Behaviour {
public:
    virtual void ShowText(const BigAmount& amount, Vec3 position, bool isGold) = 0;
};
