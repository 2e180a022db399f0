#pragma once
#include <functional>
#include <string_view>

enum class HapticCue { SelectionTick, LightImpact, MediumImpact, HeavyImpact };

// The phone's haptic cues. A cue rumbles SDL's first haptic device when there is one; without one
// (desktop, headless) it becomes a log line, so a run still shows where the game would buzz. Never
// fails. Main thread only.
class Haptics {
public:
    static void Play(HapticCue cue);

    // Opens the device on first use; false when there is none.
    static bool HasDevice();
    // Closes the device and SDL's haptic subsystem; call before SDL_Quit. The next cue reopens it.
    static void Shutdown();

    // Sees every cue, device or not; returns the previous observer. Tests record cues with it.
    using Observer = std::function<void(HapticCue)>;
    static Observer SetObserver(Observer observer);

    static std::string_view CueName(HapticCue cue);
};
