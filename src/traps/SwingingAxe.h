#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

class DataReader;

// A pendulum hazard that swings across the lane on the game clock. It is no trap slot: it takes no
// part in the sync and has no speed level, so every axe with the same speed swings in step.
class SwingingAxe : public Behaviour {
public:
    // The values a level's hazard entry may set; a bad one throws a DataError naming the field.
    void ReadAuthored(const DataReader& data);

    float delta = 1.5f;   // swing strength (an offset of the rotation's z, not an angle)
    float speed = 2;      // radians of the swing's sine per second
    float direction = 1;  // 1 or -1: which side it swings to first

protected:
    void Start() override;
    void Update() override;

private:
    Quat startPos;
};
