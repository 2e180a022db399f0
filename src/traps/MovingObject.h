#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class DataReader;
class PathHolder;
class Rigidbody;

// Slides a body to and fro: across its right direction by `moveRange` each way, or along a rail.
// Each stroke eases in and out, so the blade rests a moment at both ends. Saw blades and laser
// beams ride on one.
class MovingObject : public Behaviour {
public:
    // The stroke time of a saw or laser at a speed level: `maxTime` at level 0, 0.5 s at level 10,
    // falling with the logarithm of level + 1.
    static float StrokeTime(float maxTime, int level);

    void SetMoveTime(float time) { moveTime = time; }
    float MoveTime() const { return moveTime; }
    float CurrentTime() const { return timer; }
    void SetCurrentTime(float value) { timer = value; }
    bool MovingToEnd() const { return movingToEnd; }
    void SetMovingToEnd(bool value) { movingToEnd = value; }

    // The stroke a level sets on a trap's slider ("moveRange", "startInvert", "rail"). Read before
    // the slot is switched on, so the ends are taken from these values when the mover is created.
    // `railParent` carries the rail; its points are in that object's space.
    void ReadAuthored(const DataReader& data, GameObject& railParent);
    // Stretches `track` along the straight stroke, or hides it and draws the rail instead.
    void FitTrack();

    Ref<Rigidbody> rb;         // authored
    float moveRange = 3;       // half the straight stroke
    float moveTime = 3;        // seconds from one end to the other
    bool startInvert = false;  // authored: start at the other end
    bool moveOnCurve = false;  // authored
    Ref<PathHolder> pathSystem;  // authored: the rail of a curved stroke
    Ref<GameObject> track;       // authored: the groove drawn under a straight stroke
    float trackMargin = 1;       // authored: how far the groove reaches past the stroke's ends

protected:
    void OnCreate() override;
    void FixedUpdate() override;

private:
    void ReadRail(const DataReader& data, GameObject& railParent);
    Vec3 TargetAt(float s) const;

    float timer = 0;
    bool movingToEnd = false;
    Vec3 centerPos;
    Vec3 leftPos;
    Vec3 rightPos;
};
