#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>

class UiLabel;

// A label that counts down in game time and calls back once when the time is up. Re-enabling it
// starts the count over.
class TimerText : public Behaviour {
public:
    Ref<UiLabel> label;                 // authored: the label on the same object
    std::function<void()> onComplete;   // armed by setting it; cleared after it fires

    void SetTime(int seconds);
    void ResetTimer();

    float CurrentTime() const { return currentTime; }
    float StartTime() const { return startTime; }

    // "1h 2m", "1m 5s", "59s"; negative times count down from -1s.
    static std::string Format(float seconds);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();

    float startTime = 0;
    float currentTime = 0;
};
