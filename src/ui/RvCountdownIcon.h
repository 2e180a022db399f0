#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "ui/TimerText.h"

#include <functional>

// The HUD icon of a running boost with its time left underneath.
class RvCountdownIcon : public Behaviour {
public:
    Ref<TimerText> timerText;  // authored

    void Toggle(bool value);
    void SetTime(int seconds);

    const std::function<void()>* OnComplete() const;
    void SetOnComplete(std::function<void()> callback);
};
