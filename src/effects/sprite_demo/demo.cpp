/*
 * Plays six small sprite effects, started by keys 1 to 6 and advanced once per frame from onFrame.
 * Four keep a running flag: a step ahead of the key test counts a delay down and finally clears
 * the flag, and the key is ignored while it is set. The player goes by its height instead, and the
 * lasers by a list of objects. Sounds share one audio source, with a separate position for each
 * list.
 */
#include "effects/sprite_demo/demo.h"

#include <algorithm>

#include <fmt/format.h>

namespace effects {

namespace {
const host::Vec3 kUp{0, 1, 0};
}

void Demo::TooShort(const char* listName, int32_t index, size_t size) {
  log().error(fmt::format("Demo on \"{}\": {} has no entry {} (it has {})", object().name(), listName, index, size));
}

// The index wraps at kSoundsPerList rather than at the list's size, so a shorter list logs an
// error on the missing turns and the cycle continues. A negative index goes back to 0.
void Demo::PlaySound(const std::vector<host::Ref<host::AudioClip>>& list, int32_t& index, const char* listName) {
  if (index >= 0 && static_cast<size_t>(index) < list.size()) audioSource->playOneShot(list[static_cast<size_t>(index)]);
  else TooShort(listName, index, list.size());
  index = index + 1 >= kSoundsPerList || index < 0 ? 0 : index + 1;
}

// An index outside the list leaves the renderer's present sprite in place.
void Demo::Show(host::SpriteRenderer& renderer, const std::vector<host::Ref<host::Sprite>>& list, int32_t index,
                const char* listName) {
  if (index >= 0 && static_cast<size_t>(index) < list.size()) renderer.sprite = list[static_cast<size_t>(index)];
  else TooShort(listName, index, list.size());
}

void Demo::onFrame() {
  const float dt = time().frameDelta();
  GameOver(dt);
  PowerUp(dt);
  Coin(dt);
  Explosion(dt);
  Player(dt);
  Lasers(dt);
}

void Demo::GameOver(float dt) {
  if (aniGameOver) {
    // A vertical speed: each run starts at 9, and the fall is capped at -12.
    gameOverGravity = std::max(gameOverGravity - gameOverGravityMulti * dt, -12.0f);
    host::Transform& t = gameOverGo->transform();
    t.translate(kUp * (gameOverGravity * dt), host::Space::World);
    host::Vec3 euler = t.eulerAngles();
    euler.z += 15.0f * dt;
    t.setEulerAngles(euler);
    aniGameOverDelay -= dt;
    if (aniGameOverDelay < 0) {
      Show(*gameOverSpriteRenderer, gameOverSprites, 0, "gameOverSprites");
      const host::Vec3 p = t.position();
      // Undoes the drift and the spin, which is about 30 degrees after 2 seconds at 15 per second.
      t.setPosition({p.x, 0.0f, p.z});
      t.setEulerAngles({0, 0, 0});
      aniGameOver = false;
    }
  }
  if (input().keyPressed(host::Key::Digit3) && !aniGameOver) {
    Show(*gameOverSpriteRenderer, gameOverSprites, 1, "gameOverSprites");
    aniGameOver = true;
    aniGameOverDelay = 2.0f;
    gameOverGravity = 9.0f;
    PlaySound(gameOverSounds, gameOverSoundIndex, "gameOverSounds");
  }
}

void Demo::PowerUp(float dt) {
  if (aniPowerUp) {
    aniPowerUpDelay -= dt;
    if (aniPowerUpDelay < 0) {
      Show(*powerUpSpriteRenderer, powerUpSprites, 0, "powerUpSprites");
      aniPowerUp = false;
    }
  }
  // Tested after the countdown, so a press in the very frame the effect ends starts it again.
  if (input().keyPressed(host::Key::Digit2) && !aniPowerUp) {
    aniPowerUp = true;
    Show(*powerUpSpriteRenderer, powerUpSprites, 1, "powerUpSprites");
    aniPowerUpDelay = 0.75f;
    PlaySound(powerUpSounds, powerUpSoundIndex, "powerUpSounds");
  }
}

void Demo::Coin(float dt) {
  if (aniCoin) {
    aniCoinDelay -= dt;
    if (aniCoinDelay < 0) {
      aniCoinDelay = 0.05f;
      coinSpriteIndex += 1;
      if (coinSpriteIndex >= static_cast<int32_t>(coinSprites.size())) {
        aniCoin = false;
        Show(*coinSpriteRenderer, coinSprites, 0, "coinSprites");
      } else {
        Show(*coinSpriteRenderer, coinSprites, coinSpriteIndex, "coinSprites");
      }
    }
  }
  if (input().keyPressed(host::Key::Digit5) && !aniCoin) {
    aniCoin = true;
    // One before the first sprite, as the step increments before showing; four sprites show as 0,
    // 1, 2, 3 and then 0 again.
    coinSpriteIndex = -1;
    PlaySound(coinSounds, coinSoundIndex, "coinSounds");
  }
}

void Demo::Explosion(float dt) {
  if (aniExplosion) {
    aniExplosionDelay -= dt;
    if (aniExplosionDelay < 0) {
      aniExplosionDelay = 0.1f;
      explosionSpriteIndex += 1;
      if (explosionSpriteIndex >= static_cast<int32_t>(explosionSprites.size())) {
        aniExplosion = false;
        // Ends with no sprite at all, where the coin goes back to its first.
        explosionSpriteRenderer->sprite = {};
      } else {
        Show(*explosionSpriteRenderer, explosionSprites, explosionSpriteIndex, "explosionSprites");
      }
    }
  }
  if (input().keyPressed(host::Key::Digit6) && !aniExplosion) {
    aniExplosion = true;
    explosionSpriteIndex = -1;
    PlaySound(explosionSounds, explosionSoundIndex, "explosionSounds");
  }
}

void Demo::Player(float dt) {
  host::Transform& t = player->transform();
  playerGravity = std::max(playerGravity - gravityMulti * dt, -3.0f);
  // Comparing with exactly 0 works because landing sets the height to 0 itself.
  Show(*playerSpriteRenderer, playerSprites, t.position().y == 0.0f ? 0 : 1, "playerSprites");
  if (input().keyHeld(host::Key::Digit1) && t.position().y == 0.0f) {
    // Leaves the ground at once, so a held key cannot jump again before landing.
    t.translate(kUp * 0.01f, host::Space::World);
    playerGravity = 5.0f;
    PlaySound(jumpSounds, jumpSoundIndex, "jumpSounds");
  }
  const host::Vec3 p = t.position();
  // At height 0.02 and speed -3, a 0.02 second frame would reach -0.04, so the player lands on 0.
  if (p.y + playerGravity * dt < 0) t.setPosition({p.x, 0.0f, p.z});
  else t.translate(kUp * (playerGravity * dt), host::Space::World);
}

void Demo::Lasers(float dt) {
  // Empty references go first, since the loop dereferences each one.
  std::erase_if(laserSceneObjects, [](const host::Ref<host::SceneObject>& laser) { return !laser; });
  for (const auto& laser : laserSceneObjects) {
    if (laser->component<host::SpriteRenderer>()->visible())
      laser->transform().translate(laserSpawnPosition->transform().up() * (12.0f * dt), host::Space::World);
    else scenes().destroy(*laser);
  }
  // Comes after the loop, so a new laser is first moved and tested for visibility in the next
  // frame.
  if (input().keyPressed(host::Key::Digit4)) {
    const host::Transform& spawn = laserSpawnPosition->transform();
    laserSceneObjects.push_back(scenes().copy(laserTemplate, spawn.position(), spawn.rotation()));
    PlaySound(laserSounds, laserSoundIndex, "laserSounds");
  }
}

}  // namespace effects
