/*
 * Builds a table of distances along a chain of cubic Bezier segments and uses it to read points
 * and directions at a share of the length. A query folds its fraction into 0..1, looks up the
 * matching curve parameter in the table, then evaluates the curve there. The parameter's whole
 * part picks the segment and the rest is the place within it. PathHolder carries the results into
 * world space through its transform.
 */
#include "platform/engine/CurvedPath.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Accepts 4, 7, 10 and so on, as neighbouring segments share an anchor. Testing the minimum first
// also keeps `count - 1` from wrapping at zero.
bool MakesWholeSegments(std::size_t count) { return count >= 4 && (count - 1) % 3 == 0; }

}  // namespace

CurvedPath::CurvedPath(std::vector<Vec3> controlPoints, int samples)
    : points(std::move(controlPoints)), samplesPerSegment(std::max(samples, 1)) {
    if (!points.empty() && !MakesWholeSegments(points.size())) {
        // Nine points keep seven, which is two segments. Fewer than four keep one, which has no
        // segment but still gives PointAtFraction a place to return.
        const std::size_t kept = points.size() < 4 ? 1 : (points.size() - 1) / 3 * 3 + 1;
        Log::Error("CurvedPath: {} points do not make whole cubic segments (anchor, control, control, anchor...); "
                   "keeping the first {}",
                   points.size(), kept);
        points.resize(kept);
    }
    const std::size_t sampleCount = SegmentCount() * static_cast<std::size_t>(samplesPerSegment);
    if (sampleCount == 0) return;
    // Entry i is the summed chord length up to parameter i / samplesPerSegment, so two segments of
    // 100 samples make 201 entries.
    distances.reserve(sampleCount + 1);
    distances.push_back(0);
    Vec3 previous = points.front();
    for (std::size_t i = 1; i <= sampleCount; ++i) {
        const Vec3 point = Evaluate(static_cast<float>(i) / static_cast<float>(samplesPerSegment));
        distances.push_back(distances.back() + Distance(previous, point));
        previous = point;
    }
}

CurvedPath CurvedPath::FromData(const DataReader& data) {
    std::vector<Vec3> points = data.Vector3List("points");
    // Stricter than the constructor: content with a wrong count fails here instead of being
    // trimmed.
    if (!MakesWholeSegments(points.size())) {
        data.Fail("points", fmt::format("{} points do not make whole cubic segments: expected 3n + 1 (anchor, "
                                        "control, control, anchor...), at least 4",
                                        points.size()));
    }
    const int samples = data.Int("samplesPerSegment", kDefaultSamplesPerSegment);
    if (samples < 1 || samples > kMaxSamplesPerSegment) {
        data.Fail("samplesPerSegment", fmt::format("must be from 1 to {}", kMaxSamplesPerSegment));
    }
    return CurvedPath(std::move(points), samples);
}

CurvedPath::Folded CurvedPath::Fold(float t, EndOfPath mode) {
    if (!std::isfinite(t)) return {0, false};
    if (t >= 0 && t <= 1) return {t, false};
    switch (mode) {
        case EndOfPath::Loop:
            return {t - std::floor(t), false};
        case EndOfPath::Reverse: {
            // For 1.2 the phase is 1.2, giving 0.8 backwards; for -0.3 it is 1.7, giving 0.3
            // backwards.
            const float phase = t - 2 * std::floor(t / 2);  // 0..2: out, then back
            return phase <= 1 ? Folded{phase, false} : Folded{2 - phase, true};
        }
        case EndOfPath::Stop:
            break;
    }
    return {std::clamp(t, 0.0f, 1.0f), false};
}

// Inverts the table by linear interpolation. With two samples on one segment and distances 0, 3,
// 4, a fraction of 0.5 aims at 2, two thirds into the first span, so the parameter is 1/3.
float CurvedPath::ParameterAt(float fraction) const {
    if (Length() <= 0) return 0;
    const float target = fraction * Length();
    const auto above = std::upper_bound(distances.begin(), distances.end(), target);
    // The clamp keeps both i and i + 1 inside the table; at fraction 1 the search runs off the end
    // and the last span is used.
    const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(above - distances.begin()), 1,
                                                  distances.size() - 1) - 1;
    const float span = distances[i + 1] - distances[i];
    const float within = span > 0 ? std::clamp((target - distances[i]) / span, 0.0f, 1.0f) : 0;
    return (static_cast<float>(i) + within) / static_cast<float>(samplesPerSegment);
}

Vec3 CurvedPath::Evaluate(float parameter) const {
    // Needs at least one segment. The rail's end belongs to the last segment: parameter 2 on two
    // segments gives segment 1 with u = 1.
    const std::size_t segment = std::min(static_cast<std::size_t>(std::max(parameter, 0.0f)), SegmentCount() - 1);
    const float u = std::clamp(parameter - static_cast<float>(segment), 0.0f, 1.0f);
    const float v = 1 - u;
    const Vec3* p = &points[segment * 3];
    return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
}

Vec3 CurvedPath::Derivative(float parameter) const {
    const std::size_t segment = std::min(static_cast<std::size_t>(std::max(parameter, 0.0f)), SegmentCount() - 1);
    const float u = std::clamp(parameter - static_cast<float>(segment), 0.0f, 1.0f);
    const float v = 1 - u;
    const Vec3* p = &points[segment * 3];
    // Not of unit length; the caller normalizes it.
    return 3 * v * v * (p[1] - p[0]) + 6 * v * u * (p[2] - p[1]) + 3 * u * u * (p[3] - p[2]);
}

Vec3 CurvedPath::PointAtFraction(float t, EndOfPath mode) const {
    if (SegmentCount() == 0) return points.empty() ? Vec3{} : points.front();
    return Evaluate(ParameterAt(Fold(t, mode).fraction));
}

Vec3 CurvedPath::DirectionAtFraction(float t, EndOfPath mode) const {
    if (Length() <= 0) return {};
    const Folded folded = Fold(t, mode);
    const float parameter = ParameterAt(folded.fraction);
    Vec3 tangent = Derivative(parameter);
    if (tangent.SquaredLength() < 1e-12f) {
        // A control point on its anchor stops the tangent there; the nearby chord still has a heading.
        const float step = 1.0f / static_cast<float>(samplesPerSegment);
        const float end = static_cast<float>(SegmentCount());
        // Clamped to the rail, so at either end the chord reaches to one side only.
        tangent = Evaluate(std::min(parameter + step, end)) - Evaluate(std::max(parameter - step, 0.0f));
    }
    tangent = tangent.Normalized();
    return folded.backwards ? -tangent : tangent;
}

Vec3 PathHolder::WorldPointAtFraction(float t, EndOfPath mode) const {
    return GetTransform().TransformPoint(path.PointAtFraction(t, mode));
}

Vec3 PathHolder::WorldDirectionAtFraction(float t, EndOfPath mode) const {
    const Transform& transform = GetTransform();
    // Scale is applied before rotation, in the holder's local axes. It can change the vector's
    // length, hence the final normalization.
    return (transform.Rotation() * Scale(transform.LossyScale(), path.DirectionAtFraction(t, mode))).Normalized();
}
