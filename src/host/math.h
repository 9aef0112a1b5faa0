#pragma once
// Vector and rotation types shared by scripts and the engine.
// Axes: +X right, +Y up, +Z forward. Euler angles are in degrees and are
// applied Z first, then X, then Y (roll, pitch, yaw).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

// Vectors and rotations of floats.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// The axes a move is given in: the world's or the object's own.
enum class Space { World, Self };

// Rotation for Euler angles in degrees (Z, then X, then Y).
Quat quatFromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), for a rotation.
Vec3 eulerFromQuat(Quat q);
// Rotation whose forward (+Z) looks along `forward`, its up as near `up` as
// it can be; no rotation for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// `current` turned toward `target` by at most `maxRadians`, its length kept.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians);

}  // namespace host
