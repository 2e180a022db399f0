#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/Matrix.h"

// The eye the renderer draws the world through: it looks along its object's forward (+Z) with its
// up along the object's +Y. The renderer uses the first live camera of the current scene, then of the
// persistent scene.
class Camera : public Behaviour {
public:
    float fieldOfView = 45;  // authored: vertical, in degrees
    float nearClip = 0.3f;   // authored
    float farClip = 500;     // authored
    Color clearColor{0.62f, 0.82f, 0.98f, 1};  // authored: what shows where nothing is drawn
    // Width over height of the picture. The renderer sets it to its viewport's before each frame, so
    // game code placing the camera reads the real shape of the screen.
    float aspect = 540.0f / 960.0f;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Where a world point shows: x and y from 0 to 1 across the picture, left to right and top to
    // bottom (the way pointer positions run), and z its distance in front of the camera (negative
    // behind it, where x and y mean nothing).
    Vec3 WorldToViewportPoint(Vec3 world) const;
};
