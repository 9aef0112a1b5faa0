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

// Pools of 1,024 contact manifolds and pair algorithms, 1.1 MB a world, rather
// than Bullet's 4,096 of each (4.4 MB), all written when the world is made.
// Past a pool's end Bullet allocates each one on its own, with the same results;
// fewer than 1,024 made the step of 1,000 resting bodies slower.
inline btDefaultCollisionConstructionInfo collisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace engine
