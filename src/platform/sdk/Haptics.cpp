/*
 * Turns a HapticCue into a strength and a duration and plays it on SDL's first haptic device. Play
 * tells the observer first, then opens the device if that has not been tried, and logs the cue
 * when nothing rumbled. One HapticState holds the observer and the device, and its opened flag
 * limits probing to one attempt until Shutdown clears it.
 */
#include "platform/sdk/Haptics.h"

#include "platform/engine/Log.h"

#include <SDL.h>

#include <cstdint>

namespace {

struct Rumble {
    float strength;  // 0..1
    std::uint32_t milliseconds;
};

// Short and soft for the frequent cues, so a burst of hits reads as texture rather than a buzz.
Rumble RumbleOf(HapticCue cue) {
    switch (cue) {
        case HapticCue::SelectionTick: return {0.15f, 10};
        case HapticCue::LightImpact: return {0.3f, 20};
        case HapticCue::MediumImpact: return {0.55f, 35};
        case HapticCue::HeavyImpact: return {0.85f, 60};
    }
    return {0, 0};
}

struct HapticState {
    bool opened = false;  // the subsystem was tried; a missing device is not asked for again
    // Set once SDL_InitSubSystem succeeds, even with no device, so that Shutdown knows to balance
    // it.
    bool subsystem = false;
    SDL_Haptic* device = nullptr;
    Haptics::Observer observer;
};

HapticState& State() {
    static HapticState state;
    return state;
}

void Open(HapticState& state) {
    if (state.opened) return;
    // Marked before the attempt, so a failure below also counts as tried; otherwise each cue would
    // probe and log again.
    state.opened = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("haptics unavailable: {}", SDL_GetError());
        return;
    }
    state.subsystem = true;
    if (SDL_NumHaptics() < 1) return;
    SDL_Haptic* device = SDL_HapticOpen(0);
    if (!device) {
        Log::Info("haptic device could not be opened: {}", SDL_GetError());
        return;
    }
    // A device that cannot rumble is closed and not stored, so a non-null state.device is ready
    // for SDL_HapticRumblePlay.
    if (SDL_HapticRumbleSupported(device) != SDL_TRUE || SDL_HapticRumbleInit(device) != 0) {
        Log::Info("haptic device {} cannot rumble", SDL_HapticName(0) ? SDL_HapticName(0) : "0");
        SDL_HapticClose(device);
        return;
    }
    state.device = device;
}

}  // namespace

void Haptics::Play(HapticCue cue) {
    HapticState& state = State();
    if (state.observer) state.observer(cue);
    Open(state);
    const Rumble rumble = RumbleOf(cue);
    if (!state.device || SDL_HapticRumblePlay(state.device, rumble.strength, rumble.milliseconds) != 0) {
        Log::Debug("haptic: {}", CueName(cue));
    }
}

bool Haptics::HasDevice() {
    HapticState& state = State();
    Open(state);
    return state.device != nullptr;
}

void Haptics::Shutdown() {
    HapticState& state = State();
    if (state.device) SDL_HapticClose(state.device);
    if (state.subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    state.device = nullptr;
    state.subsystem = false;
    // Lets the next Open start over. The observer is left in place.
    state.opened = false;
}

Haptics::Observer Haptics::SetObserver(Observer observer) {
    Observer previous = std::move(State().observer);
    State().observer = std::move(observer);
    return previous;
}

std::string_view Haptics::CueName(HapticCue cue) {
    switch (cue) {
        case HapticCue::SelectionTick: return "selection tick";
        case HapticCue::LightImpact: return "light impact";
        case HapticCue::MediumImpact: return "medium impact";
        case HapticCue::HeavyImpact: return "heavy impact";
    }
    return "unknown cue";
}
