#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>

class RectTransform;

// A burst of coin pictures that pop up around the effect's object, wait, then fly one after
// another to `targetPoint` (the HUD's gold counter) and shrink away there. Each arrival ticks, so
// the counter can count up coin by coin. Times are seconds of game time.
class CoinFxAnimation : public Behaviour {
public:
    float spawnRadius = 4;       // authored: coins start inside this circle, in the effect's units
    float spawnTime = 0.2f;      // authored: a coin's grow-in
    float spawnInterval = 0.03f; // authored: between two coins popping up
    float moveInterval = 0.2f;   // authored: between two coins setting off
    float moveTime = 0.5f;       // authored: one coin's flight
    float moveDelay = 1;         // authored: rest after the last coin popped up
    float scaleDownTime = 0.5f;  // authored: a coin's shrink-out
    float scaleDownOffset = 0;   // authored: extra wait before the shrink-outs
    Ref<RectTransform> targetPoint;  // authored: where the coins fly to
    Ease spawnEase = Ease::OutBack;
    Ease moveEase = Ease::InBack;
    Ease killEase = Ease::OutFlash;
    std::string goldTemplate;  // authored: the coin picture's template
    // Read as each coin arrives, not when it set off: a newer handler also takes over the coins
    // of an earlier burst still in the air, so every coin is counted once, by the newest handler.
    std::function<void(int coinIndex)> OnTick;
    std::function<void()> OnComplete;

    // Ten coins.
    void Emit();
    // One burst of `amount` coins, shaped by the fields as they are at this call; run it on this
    // behaviour (StartRoutine) so it ends with it.
    Routine EmitFlow(int amount);

private:
    struct Flow {
        float spawnRadius, spawnTime, spawnInterval, moveInterval, moveTime, moveDelay;
        float scaleDownTime, scaleDownOffset;
        Ref<RectTransform> target;
        Ease spawnEase, moveEase, killEase;
        std::string goldTemplate;
        int amount;
    };
    Routine Burst(Flow flow);
    void LaunchCoin(const Flow& flow, int index, float totalDelay);
    void Arrive(int index);
};
