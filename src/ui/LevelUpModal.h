#pragma once
#include "ui/BasicModal.h"

// The stage-complete window; its button moves the player on to the next stage.
class LevelUpModal : public BasicModal {
public:
    void NextStage();
};
