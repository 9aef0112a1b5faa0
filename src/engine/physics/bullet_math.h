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

// Bullet's pools of contact manifolds and pair algorithms, all written when
// the world is made (about 1.1 MB a world for 1,024 of each). Past a pool's end
// Bullet allocates each one on its own, with the same results but slower
// steps: the bodies' world keeps Bullet's 4,096, the overlap queries' world,
// whose pairs are those of triggers, 1,024.
inline btDefaultCollisionConstructionInfo collisionPools(int size) {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = size;
  info.m_defaultMaxCollisionAlgorithmPoolSize = size;
  return info;
}

}  // namespace engine
