#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <span>
#include <vector>

class Camera;
class GameObject;
class LevelController;

// Where a camera with a fixed turn goes to frame a set of points.
struct CameraPlacement {
    Vec3 position;
    Quat rotation;
};

// Holds the game camera over the level's lane, `pitch` degrees below the horizon, as close as it can
// while the whole lane (spawn, bends, finish, every trap slot and a margin beside them) fits between
// the HUD's bands at the top and bottom. It fits again whenever the picture changes shape (a resized
// window) or the level changes. The backdrop stands just beyond the lane's far end and fills the top
// of the picture, so the lane ends at the level's sky and hills rather than at endless ground.
//
// A blob must stay readable: at the lane's far edge it is at least `minBlobHeight` tall in the
// 540-wide logical screen. Where the whole lane cannot fit at that scale, the camera comes down to
// the height that keeps it and follows where the blobs are, easing after them and never showing
// past the lane's ends.
//
// Blobs look where they run, so a camera behind the spawn would only ever show their backs. By
// default it looks against their first run instead: they come out at the top of the screen and run
// at the player, eyes first. `faceTheBlobs` false puts it behind the spawn, looking down the lane.
//
// Only the picture depends on the camera (the UI's hits never do), so it rests while no frame is
// drawn; the first drawn frame after that shows the blobs where they are, without easing.
class LaneCamera : public Behaviour {
public:
    LaneCamera() { MarkPictureOnly(); }

    static constexpr float kLogicalWidth = 540;  // the pointer space's width, where sizes are read
    static constexpr float kBlobHeight = 0.85f;  // world height of the smallest blob on screen

    Ref<Camera> camera;           // authored; empty: the camera on this object
    Ref<GameObject> backdrop;     // authored: a Plane stood up beyond the lane's far end, facing the camera
    bool faceTheBlobs = true;     // authored
    float pitch = 55;             // authored: degrees below the horizon
    float sideMargin = 3;         // authored: world units kept beside every lane point, across the picture
    float endMargin = 1.5f;       // authored: and along the picture's height
    float sideBand = 0.03f;       // authored: share of the picture's width kept clear at each side
    float minBlobHeight = 14;     // authored: logical units
    float followTime = 0.5f;      // authored: seconds in which the camera closes most of the way on the blobs

    // The placement that frames `points` for a camera with this vertical field of view (degrees) and
    // aspect, looking along `yawDegrees` and `pitch` down. Bands are shares of the picture.
    static CameraPlacement Fit(std::span<const Vec3> points, float yawDegrees, float pitchDegrees, float fieldOfView, float aspect,
                               float topBand, float bottomBand, float sideBand);

    // Shares of the picture's height the HUD covers at the top and bottom, at the last fit.
    float TopBand() const { return topBand; }
    float BottomBand() const { return bottomBand; }
    // Whether the lane is too long to show whole and the camera follows the blobs.
    bool IsFollowing() const { return following; }

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    // The ground under the picture while following, in the camera's level axes.
    struct Follow {
        Vec3 across, ahead;          // level unit axes: the picture's right and its depth
        float height = 0;            // of the camera above the floor
        float lookAhead = 0;         // ground distance from the camera to the aim point
        float nearGround = 0, farGround = 0;  // ground distances of the bottom and top band edges
        float halfWidth = 0;         // half the free width of the picture at the aim point
        Vec2 low, high;              // the lane's extent (across, ahead), margins included
        Vec2 aim;                    // where the camera looks now (across, ahead)
    };

    void FitIfChanged();
    void FitLane(Camera& view, LevelController& level);
    void PrepareFollow(const Camera& view, std::span<const Vec3> corners, Vec3 start);
    Vec2 FollowTarget() const;
    void PlaceFollowing(Camera& view);
    void PlaceBackdrop(const Camera& view);

    Ref<GameObject> fittedLevel;
    float fittedAspect = 0;
    float fittedFieldOfView = 0;
    float topBand = 0.16f;
    float bottomBand = 0.16f;
    float yaw = 0;
    float floor = 0;
    std::vector<Vec3> corners;  // the points that must show: lane and slots with their margins
    bool following = false;
    Follow follow;
    int64_t placedFrame = -1;  // the frame of the last LateUpdate since OnEnable; -1: none yet
};
