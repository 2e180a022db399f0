#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <string_view>

// Base of every trap of a level. The level switches traps on as slots are bought and sets their speed
// level; the sync walk aligns each trap's phase to the trap before it, through one number per kind
// (its transform value), so neighbouring traps run as a wave down the lane.
class TrapController : public Behaviour {
public:
    int MaxSpeedLevel() const { return maxSpeedLevel; }

    // Every override calls this first and works from `speedLevel`: a stored level outside 0 to
    // MaxSpeedLevel (a hand-edited save) runs the trap at the nearest level it has.
    virtual void SetSpeed(int level) { speedLevel = std::clamp(level, 0, maxSpeedLevel); }
    virtual void SyncWithPrevious(const TrapController& trap) = 0;
    virtual float GetTransformValue() const = 0;

    // The kind's name as level files write it ("SawTrap"); used by the content checks.
    virtual std::string_view Kind() const = 0;
    // Reads the authored values a level may set on this trap; fields left out keep the template's.
    virtual void ReadAuthored(const DataReader& data);

    int SpeedLevel() const { return speedLevel; }

    float maxTime = 2;  // authored: the slowest stroke of saws and lasers

protected:
    void SetMaxSpeedLevel(int value) { maxSpeedLevel = value; }

    int speedLevel = 0;

private:
    int maxSpeedLevel = 10;
};
