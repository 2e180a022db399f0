#pragma once
#include "platform/engine/Behaviour.h"

// Starts the game-analytics SDK when the loading scene comes up. Off iOS there is no tracking
// authorisation to wait for, so it asks for the initialisation at once.
class GameAnalyticsIDFA : public Behaviour {
protected:
    void OnEnable() override;

private:
    bool asked = false;
};
