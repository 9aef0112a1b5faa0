/*
 * Flies a projectile until it explodes. onFirstFrame aims or arms it, then onFrame checks target,
 * height and timer before moving it according to type; a catapult shot gets one launch velocity
 * and is left to physics. A player hit ends in Explosion too.
 */
#include "effects/projectiles/projectile.h"

#include <cmath>

#include "host/physics.h"

namespace effects {

void Projectile::onFirstFrame() {
  if (catapult) lockOn = true;
  // Without a target there is nothing to face; the first frame's step explodes it.
  if (type == TurretType::Single && target)
    transform().setRotation(host::lookRotation(target->transform().position() - transform().position()));
}

void Projectile::onFrame() {
  // Must come before the switch, whose dual and catapult cases read the target's position.
  if (!target) {
    Explosion();
    return;
  }
  if (transform().position().y < -0.2f) Explosion();
  const float dt = time().frameDelta();
  boomTimer -= dt;
  if (boomTimer < 0) Explosion();

  switch (type) {
    case TurretType::Single:
      transform().translate(transform().forward() * speed * dt * 2.0f, host::Space::World);
      break;
    case TurretType::Dual: {
      const host::Vec3 toTarget = target->transform().position() - transform().position();
      const host::Vec3 facing = host::rotateTowards(transform().forward(), toTarget, turnSpeed * dt);
      physics().drawRay(transform().position(), facing, host::Vec4(1, 0, 0, 1));
      // Moves along the heading from before this frame's turn; the new facing steers the next
      // step.
      transform().translate(host::Vec3(0, 0, 1) * speed * dt, host::Space::Self);
      transform().setRotation(host::lookRotation(facing));
      break;
    }
    case TurretType::Catapult:
      if (lockOn) {
        object().component<host::RigidBody>()->setVelocity(
            CalculateCatapult(target->transform().position(), transform().position(), 1.0f));
        // Cleared so that the launch velocity is set once and not again each frame.
        lockOn = false;
      }
      break;
  }
}

host::Vec3 Projectile::CalculateCatapult(host::Vec3 target, host::Vec3 origen, float time) const {
  const host::Vec3 h(target.x - origen.x, 0, target.z - origen.z);
  const float d = glm::length(h);
  const float s = d / time;
  const host::Vec3 u = d > 0.00001f ? h / d : host::Vec3(0);
  // The climb per second plus what gravity takes away: 2 up in 1 second at gravity 10 needs 2 + 5
  // = 7.
  const float v = (target.y - origen.y) / time + std::abs(physics().gravity().y) * 0.5f * time;
  return {s * u.x, v, s * u.z};
}

void Projectile::onTriggerEnter(host::Collider& other) {
  if (!other.object().hasTag("Player")) return;
  host::Transform& player = other.object().transform();
  const host::Vec3 p = player.position();
  const host::Vec3 d = p - transform().position();
  const float length = glm::length(d);
  const host::Vec3 n = length > 0.00001f ? d / length : host::Vec3(0);
  // The direction was normalised with its vertical part, so an offset of (3, 4, 0) with knockBack
  // 0.1 shifts x by 0.06; the height becomes 1.
  player.setPosition({p.x + n.x * knockBack, 1.0f, p.z + n.z * knockBack});
  Explosion();
}

void Projectile::Explosion() {
  scenes().copy(explosion, transform().position(), transform().rotation());
  scenes().destroy(object());
}

}  // namespace effects
