#pragma once
#include <cstdint>

// The engine's clocks. Game code reads time only from here, never from the OS, so headless runs and
// tests are exact and repeatable.
struct Time {
    static constexpr float kFixedStep = 0.02f;
    // A stalled frame is cut to this so one hitch cannot explode the simulation.
    static constexpr float kMaximumFrameStep = 0.1f;

    double gameTime = 0;        // scaled seconds since the engine started; stands still at scale 0
    double sceneStartTime = 0;  // game time at which the current scene loaded
    double realTime = 0;        // unscaled seconds since the engine started
    float frameTime = 0;        // scaled seconds since the previous frame
    float unscaledFrameTime = 0;
    float timeScale = 1;
    float fixedStep = kFixedStep;
    int64_t frameCount = 0;
    bool inFixedStep = false;  // true while fixed updates run: frame time then reads the fixed step
    double fixedTime = 0;      // game time of the current fixed step

    double SceneTime() const { return Now() - sceneStartTime; }
    // Game time as seen by the caller: the fixed-step time inside fixed updates.
    double Now() const { return inFixedStep ? fixedTime : gameTime; }
    float DeltaTime() const { return inFixedStep ? fixedStep : frameTime; }
};
