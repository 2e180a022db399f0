/*
 * Forwards the countdown's time and completion callback to the attached TimerText; without one,
 * the setters do nothing and the getter returns null.
 */
#include "ui/RvCountdownIcon.h"

#include "platform/engine/GameObject.h"

void RvCountdownIcon::Toggle(bool value) { Owner().SetActive(value); }

void RvCountdownIcon::SetTime(int seconds) {
    if (TimerText* timer = timerText.Get()) timer->SetTime(seconds);
}

const std::function<void()>* RvCountdownIcon::OnComplete() const {
    // The returned pointer leads into the timer's own member, so it is valid only while that timer
    // lives.
    const TimerText* timer = timerText.Get();
    return timer ? &timer->onComplete : nullptr;
}

void RvCountdownIcon::SetOnComplete(std::function<void()> callback) {
    if (TimerText* timer = timerText.Get()) timer->onComplete = std::move(callback);
}
