/*
 * Turns a position measured in clip lengths into a pose on the owner's hierarchy, then into calls
 * on the owner's event receivers. Each LateUpdate binds the clip's tracks to parts if that is
 * still to be done, works out the position, poses the parts, and fires the events between the
 * previous position and the new one. Play, OnEnable and JumpTo only change the state that the next
 * evaluation starts from. Bindings point into the current clip, so they are dropped whenever the
 * clip changes. Receivers may call back into the animator while events are being dispatched, which
 * is why the position is stored before they run and playCount is compared after each call.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// Strictly by direct children, so a part deeper down with the same name is never picked by mistake.
GameObject* ResolvePart(GameObject& root, std::string_view path) {
    // An empty path skips the loop and gives the root itself; "Arm/Hand" looks for "Arm" under the
    // root, then for "Hand" under that child.
    GameObject* node = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        for (std::size_t i = 0; i < node->ChildCount() && !next; ++i) {
            GameObject& child = node->Child(i);
            // A child already waiting for destruction is passed over, so a replacement with the
            // same name can be found.
            if (child.Name() == name && !child.IsDestroyRequested()) next = &child;
        }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

// The two keys around `time` and how far between them it lies; outside the keys, the end key.
struct Segment {
    std::size_t from = 0;
    std::size_t to = 0;
    float blend = 0;
};

// Needs at least one key, since both the front and the last index are read; callers test for an
// empty channel first.
Segment Locate(const std::vector<AnimationKey>& keys, float time) {
    const std::size_t last = keys.size() - 1;
    if (time <= keys.front().time) return {0, 0, 0};
    if (time >= keys[last].time) return {last, last, 0};
    // The end checks above leave a time strictly inside the keys, so this finds neither the first
    // key nor the end. The key found is strictly later than `time` and the one before it is not,
    // so the division below never has a zero span, even where two keys share a time.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& key) { return t < key.time; });
    const std::size_t to = static_cast<std::size_t>(next - keys.begin());
    const std::size_t from = to - 1;
    float blend = (time - keys[from].time) / (keys[to].time - keys[from].time);
    // Smoothstep: a quarter of the way along, 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5
    // and 1 stay where they are.
    if (keys[from].smooth) blend = blend * blend * (3 - 2 * blend);
    return {from, to, blend};
}

Vec3 Sample(const std::vector<AnimationKey>& keys, float time) {
    const Segment s = Locate(keys, time);
    return Lerp(keys[s.from].value, keys[s.to].value, s.blend);
}

}  // namespace

void Animator::Play(AnimationClip next) { Play(std::make_shared<const AnimationClip>(std::move(next))); }

// A refused clip returns before anything changes, so the current one plays on. A null clip goes
// through the same reset as a real one.
void Animator::Play(std::shared_ptr<const AnimationClip> next) {
    if (next) {
        if (const auto problem = next->FindProblem()) {
            Log::Error("Animator on '{}': clip '{}' refused: {}: {}", Owner().Name(), next->name, problem->field,
                       problem->problem);
            return;
        }
    }
    clip = std::move(next);
    bound.clear();
    isBound = false;
    ++playCount;
    Restart();
}

void Animator::SetFloat(std::string_view name, float value) {
    for (FloatParameter& parameter : parameters) {
        if (parameter.name == name) {
            parameter.value = value;
            return;
        }
    }
    parameters.push_back({std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
    for (const FloatParameter& parameter : parameters) {
        if (parameter.name == name) return parameter.value;
    }
    return 0;
}

// Marking the animator as started makes the next evaluation measure its events from here, even
// when driven. After a jump from 0.2 to 0.7, an event at 0.5 is not fired and the next step begins
// just after 0.7.
void Animator::JumpTo(float position) {
    if (!std::isfinite(position)) return;
    if (timeParameter.empty()) {
        freeTime = position;
    } else {
        SetFloat(timeParameter, position);
    }
    lastPosition = position;
    hasStarted = true;
}

void Animator::OnEnable() { Restart(); }

// Parameters survive a restart, so a driven animator picks up at its parameter's current value
// rather than at 0.
void Animator::Restart() {
    freeTime = 0;
    lastPosition = 0;
    hasStarted = false;
}

void Animator::LateUpdate() {
    if (!clip) return;
    if (!isBound) Bind();

    const bool driven = !timeParameter.empty();
    // Dividing by the length turns seconds into clip lengths: 0.02 s at speed 1 on a 2 s clip adds
    // 0.01.
    if (!driven) freeTime += static_cast<double>(Clock().DeltaTime()) * std::max(playbackSpeed, 0.0f) / clip->length;
    const double position = driven ? GetFloat(timeParameter) : freeTime;
    if (!std::isfinite(position)) return;

    // Nothing lies before the start: a driven animator starts wherever its parameter is.
    const double previous = hasStarted || !driven ? lastPosition : position;
    // Stored before any receiver runs, so a JumpTo or Play made from an event is not overwritten
    // by this step.
    hasStarted = true;
    lastPosition = position;

    ApplyPose(position);
    // Held here so a receiver that plays another clip cannot free the events being walked.
    const std::shared_ptr<const AnimationClip> playing = clip;
    FireEvents(*playing, previous, position);
}

// Runs once per Play, even when parts are missing: a skipped track is warned about once and not
// looked up again until the next Play.
void Animator::Bind() {
    bound.clear();
    for (const AnimationTrack& track : clip->tracks) {
        if (track.position.empty() && track.rotation.empty() && track.scale.empty()) continue;
        GameObject* part = ResolvePart(Owner(), track.path);
        if (!part) {
            Log::Warning("Animator on '{}': clip '{}' has no part '{}'; its track is skipped", Owner().Name(),
                         clip->name, track.path);
            continue;
        }
        BoundTrack& binding = bound.emplace_back();
        binding.track = &track;
        binding.part = part;
        binding.rotations.reserve(track.rotation.size());
        // Kept in the same order as the track's rotation keys, so the indices from Locate fit both
        // lists.
        for (const AnimationKey& key : track.rotation) binding.rotations.push_back(Quat::Euler(key.value));
    }
    isBound = true;
}

void Animator::ApplyPose(double position) {
    // A looping position keeps only its fraction: 2.25 on a 2 s clip samples 0.5 s, and exactly 1
    // samples the first key again. Without looping, 1 and beyond hold the end.
    const double cycle = clip->loop ? position - std::floor(position) : std::clamp(position, 0.0, 1.0);
    const float time = static_cast<float>(cycle * clip->length);
    for (BoundTrack& binding : bound) {
        GameObject* part = binding.part.Get();
        if (!part) continue;
        Transform& transform = part->GetTransform();
        const AnimationTrack& track = *binding.track;
        if (!track.position.empty()) transform.SetLocalPosition(Sample(track.position, time));
        if (!track.rotation.empty()) {
            const Segment s = Locate(track.rotation, time);
            transform.SetLocalRotation(Slerp(binding.rotations[s.from], binding.rotations[s.to], s.blend));
        }
        if (!track.scale.empty()) transform.SetLocalScale(Sample(track.scale, time));
    }
}

// Chooses the span of positions to fire. A looping step from 0.9 to 2.4 is cut to (1.4, 2.4]; a
// looping step back from 1.8 to 1.3 fires [1, 1.3].
void Animator::FireEvents(const AnimationClip& playing, double from, double to) {
    if (playing.events.empty() || from == to) return;
    if (to > from) {
        // Each event once at most: no further back than one cycle.
        FireEventsBetween(playing, playing.loop ? std::max(from, to - 1) : from, to, false);
    } else if (playing.loop) {
        FireEventsBetween(playing, std::floor(to), to, true);
    } else {
        FireEventsBetween(playing, 0, to, true);
    }
}

void Animator::FireEventsBetween(const AnimationClip& playing, double from, double to, bool includeFrom) {
    // A clip that does not loop has one cycle; a looping one has an event position in every cycle.
    int64_t lastCycle = 0;
    int64_t firstCycle = 0;
    if (playing.loop) {
        lastCycle = static_cast<int64_t>(std::floor(to));
        firstCycle = static_cast<int64_t>(std::floor(from));
    }
    const double length = playing.length;
    for (int64_t cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (const AnimationEvent& event : playing.events) {
            // Event time as a position: on a 2 s looping clip, an event at 1 s lies at 0.5, 1.5,
            // 2.5 and so on. A step from 0.9 to 1.6 visits cycles 0 and 1 and fires only the one
            // at 1.5.
            const double at = static_cast<double>(cycle) + event.time / length;
            // Leaving early relies on the events being in time order.
            if (at > to) break;
            if (at < from || (at == from && !includeFrom)) continue;
            if (!Dispatch(event)) return;
        }
    }
}

bool Animator::Dispatch(const AnimationEvent& event) {
    // A changed count after a call means the receiver played something else, so the rest of this
    // clip's events are dropped.
    const uint32_t dispatching = playCount;
    GameObject& owner = Owner();
    // By index: a receiver may add components while it is called.
    for (std::size_t i = 0; i < owner.ComponentCount(); ++i) {
        Behaviour& behaviour = owner.Component(i);
        if (!behaviour.IsActiveAndEnabled()) continue;
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(&behaviour)) {
            receiver->OnAnimationEvent(event.function);
            if (playCount != dispatching || !IsActiveAndEnabled()) return false;
        }
    }
    return true;
}
