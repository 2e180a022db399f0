#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <cstddef>
#include <vector>

class DataReader;

// What a fraction outside 0..1 means; inside 0..1 every mode reads the rail as it is.
enum class EndOfPath {
    Loop,     // wraps: 1.25 is 0.25, 2 is the start
    Reverse,  // ping-pong: 1.2 is 0.8, 2 is the start
    Stop,     // clamps to the nearest end
};

// A rail of cubic Bezier segments in its holder's local space: anchor, control, control, anchor,
// control, control, anchor... (3n + 1 points). Sampled into an arc-length table when built, so a
// fraction is a share of the rail's length: equal steps of the fraction are equal distances.
class CurvedPath {
public:
    static constexpr int kDefaultSamplesPerSegment = 100;
    // Far finer than any rail needs; more would only cost memory and start-up time.
    static constexpr int kMaxSamplesPerSegment = 10'000;

    CurvedPath() = default;
    // A point count that is not 3n + 1 (n >= 1) is logged; the whole segments are kept.
    explicit CurvedPath(std::vector<Vec3> points, int samplesPerSegment = kDefaultSamplesPerSegment);

    // {"points": [[x, y, z], ...], "samplesPerSegment": 100}; a DataError names the file and field.
    static CurvedPath FromData(const DataReader& data);

    const std::vector<Vec3>& Points() const { return points; }
    std::size_t SegmentCount() const { return points.size() < 4 ? 0 : (points.size() - 1) / 3; }
    float Length() const { return distances.empty() ? 0 : distances.back(); }

    // 0 is the rail's start, 1 its end. An empty rail reads the origin.
    Vec3 PointAtFraction(float t, EndOfPath mode = EndOfPath::Stop) const;
    // Unit direction of travel as t grows: the tangent, reversed on the way back of a ping-pong.
    // Zero for an empty or zero-length rail.
    Vec3 DirectionAtFraction(float t, EndOfPath mode = EndOfPath::Stop) const;

private:
    // The fraction inside 0..1 that `t` stands for, and whether travel there runs backwards.
    struct Folded {
        float fraction = 0;
        bool backwards = false;
    };
    static Folded Fold(float t, EndOfPath mode);
    // Bezier parameter across the whole rail (segment index + local parameter) at a share of the
    // length.
    float ParameterAt(float fraction) const;
    Vec3 Evaluate(float parameter) const;
    Vec3 Derivative(float parameter) const;

    std::vector<Vec3> points;
    std::vector<float> distances;  // arc length at each sample, from 0 to Length()
    int samplesPerSegment = kDefaultSamplesPerSegment;
};

// Carries a rail on a scene object; the rail follows the object's transform.
class PathHolder : public Behaviour {
public:
    Vec3 WorldPointAtFraction(float t, EndOfPath mode = EndOfPath::Stop) const;
    Vec3 WorldDirectionAtFraction(float t, EndOfPath mode = EndOfPath::Stop) const;

    CurvedPath path;  // authored
};
