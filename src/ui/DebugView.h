#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class Engine;
class UiLabel;

// The developer panel: money, gold, game speed, stage jumps and resets, one button each. It removes
// itself as the game starts, so players never see it, unless the engine was told to keep it
// (--debug-panel); then F1 shows and hides it.
class DebugView : public Behaviour {
public:
    Ref<GameObject> debugView;  // authored: the panel that the toggle shows and hides
    Ref<UiLabel> levelLabel;    // authored

    // Keeps every DebugView of `engine` from removing itself.
    static void KeepInEngine(Engine& engine);

    void ToggleView();
    void AddBlobs(int amount);
    void AddGold(int amount);
    void SetTimescale(float time);
    void PrevLevel();
    void NextLevel();
    void ResetProgression();
    void ResetUpgrades();
    void ReloadStage();

protected:
    void Start() override;
    void Update() override;
};
