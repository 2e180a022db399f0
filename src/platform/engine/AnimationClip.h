#pragma once
#include "platform/engine/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataReader;

// One key of a channel. `smooth` eases the segment that leaves this key (slow out, slow in);
// otherwise the segment is linear. Two keys at the same time make an instant jump.
struct AnimationKey {
    float time = 0;
    Vec3 value{};
    bool smooth = false;
};

// The channels keyed on one part of the animated hierarchy. A channel without keys is left alone,
// so a clip only owns what it animates.
struct AnimationTrack {
    // Child names from the animator's object, '/'-separated, each a direct child; "" is the object.
    std::string path{};
    std::vector<AnimationKey> position{};  // local position
    std::vector<AnimationKey> rotation{};  // local Euler degrees, blended as quaternions
    std::vector<AnimationKey> scale{};     // local scale

    AnimationTrack& KeyPosition(float time, Vec3 value, bool smooth = false);
    AnimationTrack& KeyRotation(float time, Vec3 eulerDegrees, bool smooth = false);
    AnimationTrack& KeyScale(float time, Vec3 value, bool smooth = false);
};

// A named call the animator makes on its object's receivers when playback passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string function{};
};

// Where a clip is malformed: `field` is the path of the offending value inside the clip's data
// ("tracks[1].position[2].time"), so data and code report it the same way.
struct ClipProblem {
    std::string field;
    std::string problem;
};

// A motion: keyed tracks and timed events over `length` seconds. Built in code by template builders
// or read from a content file:
//
//   {"name": "Swing", "length": 2, "loop": true,
//    "tracks": [{"path": "Arm", "rotation": [{"time": 0, "value": [0, 0, -60]},
//                                            {"time": 1, "value": [0, 0, 60], "smooth": true},
//                                            {"time": 2, "value": [0, 0, -60]}]}],
//    "events": [{"time": 1, "function": "Shoot"}]}
//
// A looping clip does not blend its last key back into its first: key the end like the start.
// Every field has an initializer so that a designated initializer may leave any of them out.
struct AnimationClip {
    std::string name{};
    float length = 1;  // seconds
    bool loop = true;
    std::vector<AnimationTrack> tracks{};
    std::vector<AnimationEvent> events{};  // by time

    // The track of `path`, added when missing.
    AnimationTrack& Track(std::string_view path);
    // Keeps `events` in time order; events at the same time fire in the order they were added.
    AnimationClip& AddEvent(float time, std::string function);

    // The first problem: length not above zero, keys out of order, a key or event outside the clip,
    // an event without a function or events out of order.
    std::optional<ClipProblem> FindProblem() const;

    // Throws a DataError naming the file and the field.
    static AnimationClip FromData(const DataReader& data);
};
