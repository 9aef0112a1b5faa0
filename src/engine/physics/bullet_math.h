#pragma once
// Vectors and rotations between GLM and Bullet. Private to ew_physics.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "host/math.h"

namespace engine {

inline btVector3 toBullet(host::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(host::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline host::Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace engine
