#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <span>

class Camera;
class GameObject;

// Where a camera with a fixed turn goes to frame a set of points.
struct CameraPlacement {
    Vec3 position;
    Quat rotation;
};

// Holds the game camera over the level's lane, `pitch` degrees below the horizon, as close as it can
// while the whole lane (spawn, bends, finish and a margin for the traps beside it) fits between the
// HUD's bands at the top and bottom. It fits again whenever the picture changes shape (a resized
// window) or the level changes. The backdrop stands just beyond the lane's far end and fills the top
// of the picture, so the lane ends at the level's sky and hills rather than at endless ground.
//
// Blobs look where they run, so a camera behind the spawn would only ever show their backs. By
// default it looks against their first run instead: they come out at the top of the screen and run
// at the player, eyes first. `faceTheBlobs` false puts it behind the spawn, looking down the lane.
class LaneCamera : public Behaviour {
public:
    Ref<Camera> camera;           // authored; empty: the camera on this object
    Ref<GameObject> backdrop;     // authored: a Plane stood up beyond the lane's far end, facing the camera
    bool faceTheBlobs = true;     // authored
    float pitch = 55;             // authored: degrees below the horizon
    float sideMargin = 3;         // authored: world units kept beside every lane point, across the picture
    float endMargin = 1.5f;       // authored: and along the picture's height
    float topBand = 0.16f;        // authored: share of the picture's height the HUD covers at the top
    float bottomBand = 0.12f;     // authored: and at the bottom
    float sideBand = 0.03f;       // authored: and at each side

    // The placement that frames `points` for a camera with this vertical field of view (degrees) and
    // aspect, looking along `yawDegrees` and `pitch` down. Bands are shares of the picture.
    static CameraPlacement Fit(std::span<const Vec3> points, float yawDegrees, float pitchDegrees, float fieldOfView, float aspect,
                               float topBand, float bottomBand, float sideBand);

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FitIfChanged();
    void FitLane(Camera& view, GameObject& level);
    void PlaceBackdrop(const Camera& view, float yaw, float farEnd, float floor);

    Ref<GameObject> fittedLevel;
    float fittedAspect = 0;
    float fittedFieldOfView = 0;
};
