#pragma once
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// Implemented by behaviours that answer the events of an animation on their own object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view function) = 0;
};

// Plays one clip on its object's hierarchy.
//
// Position, in clip lengths (1 = one clip length; a looping clip wraps, so 0 to 4 is four cycles, a
// clip that does not loop holds its ends):
//   - with `timeParameter` set, the value of that float parameter;
//   - otherwise free-running at `playbackSpeed` from 0 when the animator is enabled or Play is called.
//
// The pose is applied in LateUpdate, after updates, routines and tweens, so a parameter set in an
// Update shows the same frame, and the keyed channels win over anything else that moved them.
//
// Events fire on the enabled behaviours of the animator's own object that implement
// AnimationEventReceiver, after the pose is applied, in position order:
//   - moving forward, every event whose position lies in (previous, current] fires, across wraps,
//     but each event at most once in one step: a step longer than a cycle fires the events of the
//     last cycle's length before the current position, so a slow frame cannot stack shots;
//   - moving backward is a restart: only the events in [start of the current cycle, current] fire;
//   - the first evaluation after enabling or Play fires nothing for where playback starts or before
//     it (free-running starts at 0, so an event at 0 first fires on the first wrap);
//   - a JumpTo moves the position without firing anything it passes.
class Animator : public Behaviour {
public:
    // Restarts with `clip`; a malformed clip is logged and refused, a null one stops the animator.
    // Parts are bound on the next evaluation, so a template builder may add the hierarchy after
    // playing.
    void Play(AnimationClip clip);
    void Play(std::shared_ptr<const AnimationClip> clip);
    const AnimationClip* Clip() const { return clip.get(); }

    // A change of phase, not time passing: the position becomes `position` now (the time parameter
    // too, when driven), and the next evaluation carries on from there, so the events between the
    // old position and the new one never fire.
    void JumpTo(float position);

    void SetFloat(std::string_view name, float value);
    // 0 for a parameter that was never set.
    float GetFloat(std::string_view name) const;

    // The position of the last evaluation in clip lengths, unwrapped.
    double NormalizedTime() const { return lastPosition; }

    std::string timeParameter;  // authored; empty: free-running
    float playbackSpeed = 1;    // authored; free-running only, negative counts as 0

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct FloatParameter {
        std::string name;
        float value = 0;
    };
    // A track with its part resolved and its rotation keys turned into quaternions, once per Play.
    struct BoundTrack {
        const AnimationTrack* track = nullptr;
        Ref<GameObject> part;
        std::vector<Quat> rotations;
    };

    void Restart();
    void Bind();
    void ApplyPose(double position);
    void FireEvents(const AnimationClip& playing, double from, double to);
    void FireEventsBetween(const AnimationClip& playing, double from, double to, bool includeFrom);
    // False when a receiver disabled the animator or played another clip.
    bool Dispatch(const AnimationEvent& event);

    std::shared_ptr<const AnimationClip> clip;
    std::vector<FloatParameter> parameters;
    std::vector<BoundTrack> bound;
    bool isBound = false;
    bool hasStarted = false;  // false until the first evaluation after enabling or Play
    double freeTime = 0;      // free-running position in clip lengths
    double lastPosition = 0;
    uint32_t playCount = 0;  // tells a callback's Play apart from the clip being dispatched
};
