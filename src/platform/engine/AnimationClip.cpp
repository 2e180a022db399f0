/*
 * Builds animation clips by two routes, chained calls in code or a data file, and checks them with
 * one set of rules. FromData runs FindProblem itself and reports what it finds against the field
 * at fault; a clip built in code is checked only when someone calls FindProblem. The checks stop
 * at the first problem, and keys and events must lie within the clip in time order.
 */
#include "platform/engine/AnimationClip.h"

#include "platform/engine/Resources.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::optional<ClipProblem> FindKeyProblem(const std::vector<AnimationKey>& keys, float length,
                                          std::string_view field) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float time = keys[i].time;
        const std::string timeField = fmt::format("{}[{}].time", field, i);
        // Written as a negated range so that NaN, which fails every comparison, is rejected too.
        if (!(time >= 0 && time <= length)) {
            return ClipProblem{timeField, fmt::format("{} is outside the clip (0 to {})", time, length)};
        }
        // Equal times pass, so two keys may share one moment.
        if (i > 0 && time < keys[i - 1].time) {
            return ClipProblem{timeField, fmt::format("{} comes before the previous key at {}", time, keys[i - 1].time)};
        }
    }
    return std::nullopt;
}

std::vector<AnimationKey> ReadKeys(const DataReader& track, std::string_view field) {
    std::vector<AnimationKey> keys;
    for (const DataReader& key : track.ArrayOrEmpty(field)) {
        keys.push_back({key.Float("time"), key.Vector3("value"), key.Bool("smooth", false)});
    }
    return keys;
}

}  // namespace

// Appends without sorting: keys have to be added in time order, or FindProblem reports them. The
// returned track lets calls be chained.
AnimationTrack& AnimationTrack::KeyPosition(float time, Vec3 value, bool smooth) {
    position.push_back({time, value, smooth});
    return *this;
}

AnimationTrack& AnimationTrack::KeyRotation(float time, Vec3 eulerDegrees, bool smooth) {
    rotation.push_back({time, eulerDegrees, smooth});
    return *this;
}

AnimationTrack& AnimationTrack::KeyScale(float time, Vec3 value, bool smooth) {
    scale.push_back({time, value, smooth});
    return *this;
}

// Finds the track by exact path or adds an empty one, so repeated calls with one path keep adding
// to the same track.
AnimationTrack& AnimationClip::Track(std::string_view path) {
    for (AnimationTrack& track : tracks) {
        if (track.path == path) return track;
    }
    AnimationTrack& added = tracks.emplace_back();
    added.path = path;
    return added;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function) {
    // upper_bound puts a new event after those at the same time: adding 1 to events at 0, 1, 1, 2
    // inserts it before the 2, so ties keep the order they were added in. This relies on the list
    // being sorted already.
    const auto after = std::upper_bound(events.begin(), events.end(), time,
                                        [](float t, const AnimationEvent& event) { return t < event.time; });
    events.insert(after, AnimationEvent{time, std::move(function)});
    return *this;
}

std::optional<ClipProblem> AnimationClip::FindProblem() const {
    // Checked first because the later ranges are measured against it; the negation catches NaN as
    // well.
    if (!(length > 0)) return ClipProblem{"length", fmt::format("{} must be above zero", length)};
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        // Pairs hold pointers, so the key lists are not copied. The channel names match the data
        // fields, giving paths such as tracks[0].scale[2].time.
        for (const auto& [keys, channel] : {std::pair{&track.position, "position"}, std::pair{&track.rotation, "rotation"},
                                            std::pair{&track.scale, "scale"}}) {
            if (auto problem = FindKeyProblem(*keys, length, fmt::format("tracks[{}].{}", i, channel))) return problem;
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& event = events[i];
        const std::string timeField = fmt::format("events[{}].time", i);
        if (!(event.time >= 0 && event.time <= length)) {
            return ClipProblem{timeField, fmt::format("{} is outside the clip (0 to {})", event.time, length)};
        }
        if (i > 0 && event.time < events[i - 1].time) {
            return ClipProblem{timeField, fmt::format("{} comes before the previous event at {}", event.time, events[i - 1].time)};
        }
        if (event.function.empty()) return ClipProblem{fmt::format("events[{}].function", i), "must not be empty"};
    }
    return std::nullopt;
}

AnimationClip AnimationClip::FromData(const DataReader& data) {
    AnimationClip clip;
    clip.name = data.String("name", "");
    clip.length = data.Float("length");
    clip.loop = data.Bool("loop", true);
    for (const DataReader& track : data.ArrayOrEmpty("tracks")) {
        // Each entry becomes its own track, even when two share a path; Track() would merge them.
        AnimationTrack& added = clip.tracks.emplace_back();
        added.path = track.String("path", "");
        added.position = ReadKeys(track, "position");
        added.rotation = ReadKeys(track, "rotation");
        added.scale = ReadKeys(track, "scale");
    }
    // Kept in file order, so an out-of-order event is reported rather than silently moved.
    for (const DataReader& event : data.ArrayOrEmpty("events")) {
        clip.events.push_back({event.Float("time"), event.String("function")});
    }
    // Runs last, once the whole clip is read, since key and event times are judged against its
    // length.
    if (const auto problem = clip.FindProblem()) data.Fail(problem->field, problem->problem);
    return clip;
}
