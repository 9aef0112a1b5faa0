/*
 * Converts between Euler angles and quaternions, and builds or limits rotations, treating lengths
 * up to 1e-6 as having no direction. Both Euler conversions must share one axis order, or angles
 * read back would not reproduce the rotation.
 */
#include "host/math.h"

#include <cmath>

namespace host {

namespace {
float wrapDegrees(float d) {
  // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  // Values a hair below 360 print as 360 otherwise.
  if (w >= 360.0f - 1e-4f) w = 0.0f;
  return w;
}
}  // namespace

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(Quat q) {
  // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  // Near 90 degrees of pitch its cosine nears zero, leaving these atan2 arguments mostly rounding
  // noise.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const float length = glm::length(forward);
  // The negated test also catches a NaN length.
  if (!(length > 1e-6f)) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / length;
  Vec3 right = glm::cross(up, f);
  // An up parallel to forward gives no right axis, so world Y, or Z for a steep forward, replaces
  // it.
  if (glm::length(right) < 1e-6f) right = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1), f);
  right = glm::normalize(right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, glm::cross(f, right), f)));
}

Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians) {
  const float lc = glm::length(current), lt = glm::length(target);
  if (!(lc > 1e-6f) || !(lt > 1e-6f)) return current;
  const Vec3 a = current / lc, b = target / lt;
  const float angle = std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f));
  if (angle <= maxRadians) return b * lc;
  Vec3 axis = glm::cross(a, b);
  // Opposite vectors have no unique turning axis, so any perpendicular one serves.
  if (glm::length(axis) < 1e-6f) axis = glm::cross(a, std::abs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
  return glm::angleAxis(maxRadians, glm::normalize(axis)) * a * lc;
}

}  // namespace host
