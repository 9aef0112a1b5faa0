/*
 * Keeps separate state for each effect inside one component, with a single audio source shared
 * between them. Sounds, sprites and scene references are registered by name in describe, while the
 * indices, flags, delays and gravity values start from the defaults written here and stay out of
 * the registry. Each private effect step takes the frame time, and shared helpers play a clip or
 * put a sprite on a renderer.
 */
#pragma once
// A sprite-and-sound showcase driven by the number keys: 1 (held) jumps the
// player sprite, 2 flashes a power-up, 3 tumbles a game-over figure, 4 fires
// a laser, 5 spins a coin and 6 plays an explosion. Each effect cycles
// through its 30 sounds, one per trigger. All of it runs in one per-frame
// step, in a fixed order.
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/component.h"
#include "host/registry.h"
#include "host/rendering.h"

namespace effects {

class Demo : public host::SceneScript {
 public:
  // Sound indices run from 0 to 29 whatever the real length of a list, so each sound list needs at
  // least 30 entries to cover every index.
  static constexpr int32_t kSoundsPerList = 30;

  host::Ref<host::AudioSource> audioSource;
  std::vector<host::Ref<host::AudioClip>> jumpSounds;
  std::vector<host::Ref<host::Sprite>> playerSprites;
  host::Ref<host::SceneObject> player;
  host::Ref<host::SpriteRenderer> playerSpriteRenderer;
  float playerGravity = 0.0f;
  // Not registered in describe, so this default holds unless code assigns another value; the same
  // goes for gameOverGravityMulti.
  float gravityMulti = 15.0f;
  // Has to be a member because PlaySound steps it by reference: after sound 29 it goes back to 0,
  // and the position must last from one trigger to the next.
  int32_t jumpSoundIndex = 0;
  std::vector<host::Ref<host::AudioClip>> explosionSounds;
  std::vector<host::Ref<host::Sprite>> explosionSprites;
  host::Ref<host::SpriteRenderer> explosionSpriteRenderer;
  // Kept apart from explosionSoundIndex because the picture and the sound advance independently:
  // one counts sprites, the other counts triggers.
  int32_t explosionSpriteIndex = 0;
  int32_t explosionSoundIndex = 0;
  bool aniExplosion = false;
  float aniExplosionDelay = 0.0f;
  std::vector<host::Ref<host::AudioClip>> coinSounds;
  std::vector<host::Ref<host::Sprite>> coinSprites;
  host::Ref<host::SpriteRenderer> coinSpriteRenderer;
  int32_t coinSpriteIndex = 0;
  int32_t coinSoundIndex = 0;
  bool aniCoin = false;
  float aniCoinDelay = 0.0f;
  std::vector<host::Ref<host::AudioClip>> powerUpSounds;
  std::vector<host::Ref<host::Sprite>> powerUpSprites;
  host::Ref<host::SpriteRenderer> powerUpSpriteRenderer;
  int32_t powerUpSoundIndex = 0;
  bool aniPowerUp = false;
  float aniPowerUpDelay = 0.0f;
  std::vector<host::Ref<host::AudioClip>> gameOverSounds;
  std::vector<host::Ref<host::Sprite>> gameOverSprites;
  host::Ref<host::SpriteRenderer> gameOverSpriteRenderer;
  host::Ref<host::SceneObject> gameOverGo;
  bool aniGameOver = false;
  float aniGameOverDelay = 0.0f;
  float gameOverGravity = 0.0f;
  float gameOverGravityMulti = 25.0f;
  int32_t gameOverSoundIndex = 0;
  std::vector<host::Ref<host::AudioClip>> laserSounds;
  // A template rather than a scene object, unlike the other references, since each laser needs an
  // object of its own.
  host::TemplateRef laserTemplate;
  host::Ref<host::SceneObject> laserSpawnPosition;
  int32_t laserSoundIndex = 0;
  // Runtime list that describe leaves out; it starts empty.
  std::vector<host::Ref<host::SceneObject>> laserSceneObjects;

  void onFrame() override;

  // Ties each name to a member pointer. A new reference or asset list has to be added here as well
  // as declared above, or the registry does not know of it.
  static void describe(host::ScriptRegistry& r) {
    r.add<Demo>("Demo")
        .field("audioSource", &Demo::audioSource)
        .field("jumpSounds", &Demo::jumpSounds)
        .field("playerSprites", &Demo::playerSprites)
        .field("player", &Demo::player)
        .field("playerSpriteRenderer", &Demo::playerSpriteRenderer)
        .field("explosionSounds", &Demo::explosionSounds)
        .field("explosionSprites", &Demo::explosionSprites)
        .field("explosionSpriteRenderer", &Demo::explosionSpriteRenderer)
        .field("coinSounds", &Demo::coinSounds)
        .field("coinSprites", &Demo::coinSprites)
        .field("coinSpriteRenderer", &Demo::coinSpriteRenderer)
        .field("powerUpSounds", &Demo::powerUpSounds)
        .field("powerUpSprites", &Demo::powerUpSprites)
        .field("powerUpSpriteRenderer", &Demo::powerUpSpriteRenderer)
        .field("gameOverSounds", &Demo::gameOverSounds)
        .field("gameOverSprites", &Demo::gameOverSprites)
        .field("gameOverSpriteRenderer", &Demo::gameOverSpriteRenderer)
        .field("gameOverGo", &Demo::gameOverGo)
        .field("laserSounds", &Demo::laserSounds)
        .field("laserTemplate", &Demo::laserTemplate)
        .field("laserSpawnPosition", &Demo::laserSpawnPosition);
  }

 private:
  void GameOver(float dt);
  void PowerUp(float dt);
  void Coin(float dt);
  void Explosion(float dt);
  void Player(float dt);
  void Lasers(float dt);
  // Plays list[index] once on audioSource, then advances index round 30.
  void PlaySound(const std::vector<host::Ref<host::AudioClip>>& list, int32_t& index, const char* listName);
  // Shows list[index] on the renderer (an error line when the list is shorter).
  void Show(host::SpriteRenderer& renderer, const std::vector<host::Ref<host::Sprite>>& list, int32_t index,
            const char* listName);
  // Takes the list's name, the index wanted and the real size, so that the message can tell which
  // list is short and by how much.
  void TooShort(const char* listName, int32_t index, size_t size);
};

}  // namespace effects
