#include "ui/TimerText.h"

#include "platform/engine/Time.h"
#include "platform/ui/UiLabel.h"

#include <fmt/format.h>

#include <cmath>

std::string TimerText::Format(float seconds) {
    const double t = seconds;
    const int hours = static_cast<int>(std::floor(t / 3600));
    const int minutes = static_cast<int>(std::floor(std::fmod(t, 3600.0) / 60));
    const int wholeSeconds = static_cast<int>(std::floor(std::fmod(t, 60.0)));
    if (hours >= 1) return fmt::format("{}h {}m", hours, minutes);
    if (minutes >= 1) return fmt::format("{}m {}s", minutes, wholeSeconds);
    return fmt::format("{}s", wholeSeconds);
}

void TimerText::SetTime(int seconds) {
    startTime = static_cast<float>(seconds);
    currentTime = startTime;
    Refresh();
}

void TimerText::ResetTimer() {
    currentTime = startTime;
    Refresh();
}

void TimerText::OnEnable() {
    currentTime = startTime;
    Refresh();
}

void TimerText::Update() {
    // The test comes before the subtraction: the callback fires on the frame after time runs out.
    if (currentTime <= 0 && onComplete) {
        // Let go of it before it runs, so a callback that arms the timer again keeps its new arming.
        std::function<void()> callback = std::move(onComplete);
        onComplete = nullptr;
        callback();
    } else {
        currentTime -= Clock().DeltaTime();
    }
    Refresh();
}

void TimerText::Refresh() {
    if (UiLabel* text = label.Get()) text->text = Format(currentTime);
}
