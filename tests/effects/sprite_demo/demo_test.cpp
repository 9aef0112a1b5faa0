// The sprite-and-sound showcase: six number keys, six effects.
#include "effects/sprite_demo/demo.h"
#include "effects/effects_fixture.h"
#include "host/audio.h"

namespace effectstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays the showcase through its number keys and reads back the sounds, the sprites on the
// renderers and the list of lasers in flight. startDemo() builds a new scene and wires the Demo
// script to its objects, press() runs one frame with a key down, and further frames let the effect
// play out. Clips are named after their list and index, so a played name tells which index the
// script used. played() empties the record as it reads it, so the order of calls decides which
// sounds a check sees.
const char* const kLists[] = {"jump", "explosion", "coin", "powerUp", "gameOver", "laser"};

class DemoTest : public EffectsFixture {
 protected:
  DemoTest() {
    nlohmann::json clips = nlohmann::json::array();
    // Thirty clips per list cover the whole range of the script's sound indexes, which wrap after
    // thirty triggers.
    for (const char* list : kLists)
      for (int i = 0; i < 30; ++i) clips.push_back(std::string(list) + std::to_string(i));
    assets = {{"clips", clips}, {"sprites", nlohmann::json::object()}};
    for (const char* s : {"ground", "air", "normal", "lit", "defeated", "coin0", "coin1", "coin2", "boom0", "boom1", "laser"})
      assets["sprites"][s] = nlohmann::json::object();
    auto laser = object("Laser", {component("SpriteRenderer", {{"sprite", "laser"}})});
    templates["Laser"] = laser;
  }
  // A count below 30 gives a list that is shorter than the range of the script's index.
  static nlohmann::json sounds(const std::string& list, int count = 30) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out.push_back(list + std::to_string(i));
    return out;
  }
  engine::ObjectDesc shown(std::string name, const char* sprite, host::Vec3 at) {
    // A null name becomes JSON null and leaves the renderer without a sprite, as the explosion is
    // when at rest.
    auto o = object(std::move(name), {component("SpriteRenderer", {{"sprite", sprite ? nlohmann::json(sprite) : nlohmann::json()}})});
    o.position = at;
    return o;
  }
  void startDemo(nlohmann::json overrides = nlohmann::json::object(), host::Vec3 spawnAt = {0, -4, 0}) {
    nlohmann::json fields = {
        {"audioSource", ref("Demo", "AudioSource")},
        {"jumpSounds", sounds("jump")},           {"playerSprites", {"ground", "air"}},
        {"player", ref("Player")},                {"playerSpriteRenderer", ref("Player", "SpriteRenderer")},
        {"explosionSounds", sounds("explosion")}, {"explosionSprites", {"boom0", "boom1"}},
        {"explosionSpriteRenderer", ref("Explosion", "SpriteRenderer")},
        {"coinSounds", sounds("coin")},           {"coinSprites", {"coin0", "coin1", "coin2"}},
        {"coinSpriteRenderer", ref("Coin", "SpriteRenderer")},
        {"powerUpSounds", sounds("powerUp")},     {"powerUpSprites", {"normal", "lit"}},
        {"powerUpSpriteRenderer", ref("PowerUp", "SpriteRenderer")},
        {"gameOverSounds", sounds("gameOver")},   {"gameOverSprites", {"normal", "defeated"}},
        {"gameOverSpriteRenderer", ref("GameOver", "SpriteRenderer")},
        {"gameOverGo", ref("GameOver")},
        {"laserSounds", sounds("laser")},         {"laserTemplate", "Laser"},
        {"laserSpawnPosition", ref("Spawn")},
    };
    // Replaces whole members, so an override of coinSprites swaps the entire list instead of
    // merging entries.
    fields.update(overrides);
    auto cam = object("Camera", {component("Camera")});
    // The objects stand at z = 0, ten units in front of the camera. The laser test relies on y =
    // -4 being in view and y = 40 being outside it.
    cam.position = {0, 0, -10};
    auto spawn = object("Spawn");
    spawn.position = spawnAt;
    start({scene("Demo", {cam, object("Demo", {component("AudioSource"), component("Demo", fields)}),
                          shown("Player", "ground", {0, 0, 0}), shown("PowerUp", "normal", {2, 0, 0}),
                          shown("GameOver", "normal", {-2, 0, 0}), shown("Coin", "coin0", {4, 0, 0}),
                          shown("Explosion", nullptr, {-4, 0, 0}), spawn})});
  }
  effects::Demo& demo() { return script<effects::Demo>("Demo"); }
  // Clips played since the last call.
  std::vector<std::string> played() {
    auto& source = *at("Demo").component<host::AudioSource>();
    return std::exchange(source.played, {});
  }
  std::string sprite(std::string_view path) {
    auto r = at(path).component<host::SpriteRenderer>();
    return r->sprite ? r->sprite->name() : "none";
  }
  void press(host::Key k) { frames(1, keys({k})); }
  // Relies on the digit keys following one another in host::Key from Digit0 on.
  static constexpr host::Key digit(int d) { return static_cast<host::Key>(static_cast<int>(host::Key::Digit0) + d); }
};

// One row per effect: its key, the sound its first trigger plays, the
// renderer it drives, what that renderer shows on the frame of the key and
// once the effect is over.
TEST_F(DemoTest, EachKeyStartsItsEffectWithItsSoundAndTheEffectEnds) {
  struct Row {
    int key;
    const char* sound;
    const char* renderer;
    const char* onKeyFrame;
    const char* atRest;
  } rows[] = {
      {1, "jump0", "Player", "ground", "ground"},     {2, "powerUp0", "PowerUp", "lit", "normal"},
      {3, "gameOver0", "GameOver", "defeated", "normal"}, {4, "laser0", "Player", "ground", "ground"},
      {5, "coin0", "Coin", "coin0", "coin0"},         {6, "explosion0", "Explosion", "none", "none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sound);
    // A new world for each row, so that its sound index starts at 0 and no earlier effect is still
    // running.
    startDemo();
    press(digit(row.key));
    EXPECT_THAT(played(), ElementsAre(row.sound));
    EXPECT_EQ(sprite(row.renderer), row.onKeyFrame);
    // Three seconds, enough for each of the six to end, including the game over that still blocks
    // its key after one second.
    frames(180);
    EXPECT_THAT(played(), IsEmpty());
    EXPECT_EQ(sprite(row.renderer), row.atRest);
    // Compared exactly: an effect that moves or turns its object has to restore the starting
    // values, not just come close.
    EXPECT_EQ(at(row.renderer).position().y, 0.0f);
    EXPECT_EQ(at(row.renderer).rotation(), host::Quat(1, 0, 0, 0));
    EXPECT_THAT(errors(), IsEmpty());
  }
}

TEST_F(DemoTest, HoldingOneKeepsThePlayerBouncingWithTheNextSoundEachTime) {
  startDemo();
  std::vector<std::string> sprites;
  float peak = 0;
  // Ninety frames are 1.5 s and a jump takes about 0.73 s, so the held key starts two jumps, each
  // with the next clip.
  for (int i = 0; i < 90; ++i) {
    frames(1, keys({}, {digit(1)}));
    sprites.push_back(sprite("Player"));
    peak = std::max(peak, at("Player").position().y);
  }
  EXPECT_THAT(played(), ElementsAre("jump0", "jump1"));
  EXPECT_EQ(sprites[0], "ground") << "the take-off frame still shows the ground sprite";
  EXPECT_EQ(sprites[1], "air");
  EXPECT_NEAR(peak, 0.9f, 0.05f);
  // The search skips entry 0 because the take-off frame shows the ground sprite too. Since entry 0
  // is the take-off, the index found is the number of frames until landing.
  const auto landed = std::find(sprites.begin() + 1, sprites.end(), "ground") - sprites.begin();
  EXPECT_NEAR(landed / 60.0, 0.73, 0.03) << "about 0.73 s in the air";
}

TEST_F(DemoTest, CoinFramesFollowEveryTwentiethOfASecondAndAPressDuringAnEffectIsIgnored) {
  startDemo();
  press(digit(5));
  std::vector<std::string> shown;
  for (int i = 0; i < 10; ++i) {
    // The press at i == 2 comes while the coin is animating. It must neither play a second sound
    // nor disturb the rhythm of three frames per sprite.
    frames(1, i == 2 ? keys({digit(5)}) : keys({}));
    shown.push_back(sprite("Coin"));
  }
  // The first frame follows at once (the delay starts at 0); each later one 3 frames later.
  EXPECT_THAT(shown, ElementsAre("coin0", "coin0", "coin0", "coin1", "coin1", "coin1", "coin2", "coin2", "coin2", "coin0"));
  EXPECT_THAT(played(), ElementsAre("coin0"));
  EXPECT_FALSE(demo().aniCoin);

  press(digit(3));
  // One second is half of the 2 s effect, so the second press must add no sound.
  frames(60);
  press(digit(3));  // within 2 s of the first
  EXPECT_THAT(played(), ElementsAre("gameOver0"));
}

TEST_F(DemoTest, SoundIndexesWrapAfterThirtyTriggers) {
  startDemo();
  // Lasers do not block one another, so 31 presses on successive frames fire 31 times. The first
  // 30 use clips 0 to 29 and the last uses clip 0 again, which leaves 1 as the next index.
  for (int i = 0; i < 31; ++i) press(digit(4));
  const auto all = played();
  ASSERT_EQ(all.size(), 31u);
  EXPECT_EQ(all[29], "laser29");
  EXPECT_EQ(all[30], "laser0");
  EXPECT_EQ(demo().laserSoundIndex, 1);
}

TEST_F(DemoTest, LasersFlyWhileSeenAndOneFiredOutOfViewGoesAtOnce) {
  startDemo();
  press(digit(4));
  ASSERT_EQ(demo().laserSceneObjects.size(), 1u);
  // The reference tests false once its object is destroyed, so it can still be asked after the
  // laser is gone.
  host::Ref<host::SceneObject> laser = demo().laserSceneObjects[0];
  // The laser stays at -4 on the key frame and moves on this one: 12 units a second for 1/60 s is
  // 0.2, which gives -3.8.
  frames(1);
  EXPECT_NEAR(laser->transform().position().y, -4 + 12.0f / 60, 1e-4) << "flies up once it has been drawn";
  // Another second of flight would add 12 units and take it to about 8, beyond the top of the
  // view.
  frames(60);
  EXPECT_FALSE(laser) << "destroyed once it left the screen";
  EXPECT_TRUE(demo().laserSceneObjects.empty());

  startDemo(nlohmann::json::object(), {0, 40, 0});
  press(digit(4));
  laser = demo().laserSceneObjects[0];
  frames(1);
  EXPECT_FALSE(laser) << "never drawn: destroyed on the next frame";
  EXPECT_EQ(demo().laserSceneObjects.size(), 1u) << "it leaves the list one frame later";
  frames(1);
  EXPECT_TRUE(demo().laserSceneObjects.empty());
}

TEST_F(DemoTest, ShortListsAreReportedWithoutReadingPastThem) {
  // The sound index does not wrap at the list's length: with one clip, the first trigger uses
  // entry 0 and the second asks for entry 1.
  startDemo({{"coinSprites", nlohmann::json::array()}, {"powerUpSounds", sounds("powerUp", 1)}});
  press(digit(2));
  // Gives the first power-up time to finish, so that the second press counts as a new trigger.
  frames(60);
  press(digit(2));
  press(digit(5));
  frames(1);
  // A missing entry does not stop the rest: the second power-up is silent, and the coin still
  // plays its sound without a sprite to show.
  EXPECT_THAT(played(), ElementsAre("powerUp0", "coin0"));
  EXPECT_THAT(errors(), ElementsAre("error: Demo on \"Demo\": powerUpSounds has no entry 1 (it has 1)",
                                    "error: Demo on \"Demo\": coinSprites has no entry 0 (it has 0)"));
}

}  // namespace
}  // namespace effectstest
