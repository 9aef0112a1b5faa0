#pragma once
// Vectors and rotations between GLM and Bullet, and the collision setup both
// Bullet worlds share. Private to ew_physics.
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "host/math.h"

namespace engine {

inline btVector3 toBullet(host::Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(host::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline host::Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Pools of contact manifolds and pair algorithms sized for a level rather than
// Bullet's 4,096 of each, which are 4.4 MB a world written when it is made.
// Past a pool's end Bullet allocates each one on its own, with the same results.
inline btDefaultCollisionConstructionInfo collisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace engine
