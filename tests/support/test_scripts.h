#pragma once
// Small scripts for tests: they write what happens to them into the log.
#include <string>

#include "engine/core/engine_components.h"
#include "host/collider.h"
#include "host/registry.h"
#include "host/animation.h"
#include "host/audio.h"
#include "host/ui.h"

namespace enginetest {

// Writes "LABEL.moment" to the log for every moment it sees.
class Recorder : public host::SceneScript {
 public:
  std::string label;
  void onCreate() override { say("create"); }
  void onEnable() override { say("enable"); }
  void onDisable() override { say("disable"); }
  void onFirstFrame() override { say("first"); }
  void onFrame() override {
    if (everyFrame) say("frame");
  }
  void onPhysicsStep() override {
    if (everyFrame) say("physics");
  }
  void onAnimatorMove() override {
    if (everyFrame) say("animator move");
  }
  void onAfterFrame() override {
    if (everyFrame) say("after");
  }
  void onEndOfFrame() override {
    if (everyFrame) say("end");
  }
  void onDestroy() override { say("destroy"); }
  void onTriggerEnter(host::Collider& other) override { say("enter " + other.object().name()); }
  void onTriggerExit(host::Collider& other) override { say("exit " + other.object().name()); }
  bool everyFrame = false;

 protected:
  void say(const std::string& what) { log().info(label + "." + what); }
};

// Overrides nothing but the animator's motion callback.
class MotionOnly : public host::SceneScript {
 public:
  void onAnimatorMove() override { log().info("motion"); }
};

// Runs routines that say when they resume.
class Waiter : public Recorder {
 public:
  float seconds = 0.5f;
  void onFirstFrame() override { startRoutine(&Waiter::Steps); }
  host::ResumableRoutine Steps() {
    say("routine start");
    co_await host::next_frame();
    say("routine next frame");
    co_await host::end_of_frame();
    say("routine end of frame");
    co_await host::wait_seconds(seconds);
    say("routine seconds");
    co_await Inner();
    say("routine after inner");
  }
  host::ResumableRoutine Inner() {
    say("inner start");
    co_await host::next_frame();
    say("inner end");
  }
  void StartTicker() { startRoutine("Ticker"); }
  host::ResumableRoutine Ticker() {
    for (;;) {
      say("tick");
      co_await host::next_frame();
    }
  }
};

// Holds a reference and acts on it through commands.
class Holder : public Recorder {
 public:
  host::Ref<host::SceneObject> target;
  host::Ref<host::BoxCollider> box;
  host::TemplateRef spawn;
  void Poke() { say("poke " + target->name()); }
  void Kill() {
    scenes().destroy(*target);
    say(target ? "still there" : "gone");
  }
  void LoadIndex(int32_t i) {
    scenes().load(i);
    say("after load request");
  }
  void LoadName(std::string name) { scenes().load(name); }
  void Survive() { scenes().surviveSceneLoads(object()); }
  void Spawn() {
    auto made = scenes().copy(spawn, host::Vec3(1, 2, 3), host::Quat(1, 0, 0, 0));
    say(made ? "spawned " + made->name() : "spawn failed");
  }
  void Deactivate() {
    target->setActive(false);
    say("deactivated");
  }
  void DisableBox() { box->setEnabled(false); }
};

// Reports input and drives the application and the store from commands.
class Controls : public Recorder {
 public:
  std::string key = "count";
  void onFirstFrame() override { say("stored " + std::to_string(prefs().getInt(key, -1))); }
  void onFrame() override {
    for (char c : std::string("ZMX1")) {
      const host::Key k = *host::keyFromName(std::string(1, c));
      if (input().keyPressed(k)) say(std::string("pressed ") + c);
      else if (input().keyHeld(k)) say(std::string("held ") + c);
    }
    if (input().pointerHeld()) {
      const host::Vec2 p = input().pointerPosition();
      say("pointer " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
  }
  void onTriggerEnter(host::Collider& other) override { say("enter " + other.object().name()); }
  void Store(int32_t v) { prefs().setInt(key, v); }
  void Pause() { time().setTimeScale(0); }
  void Quality(int32_t q) { application().setQualityLevel(q); }
  void Fps(int32_t f) { application().setTargetFrameRate(f); }
  void Quit() { application().quit(); }
  void Next() { scenes().load(scenes().activeSceneIndex() + 1); }
  void Fail() { log().error("failed on purpose"); }
};

// Says which pointer events reach its element, and takes a float command.
class PointerProbe : public Recorder, public host::PointerHandler {
 public:
  void onPointerDown(const host::PointerEvent& e) override { say("down " + at(e)); }
  void onDrag(const host::PointerEvent& e) override { say("drag " + at(e)); }
  void onPointerUp(const host::PointerEvent& e) override { say("up " + at(e)); }
  void Value(float v) { say("value " + std::to_string(static_cast<int>(v * 100))); }
  void Clicked() { say("clicked"); }
  void Beep() { object().component<host::AudioSource>()->playOneShot(clip); }
  void Mix(float v) { mixer->setFloat("Music", v); }
  host::Ref<host::AudioClip> clip;
  host::Ref<host::AudioMixer> mixer;

 private:
  static std::string at(const host::PointerEvent& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y)) +
           (e.pressCamera ? " camera" : "");
  }
};

// Drives the Animator on its object from commands; reaches with the left
// hand after every frame while `reach` is set.
class AnimatorProbe : public host::SceneScript {
 public:
  bool reach = false;
  void PlayWalk() { object().component<host::Animator>()->play("Walk"); }
  void FadeToSit() { object().component<host::Animator>()->crossFade("Sit", 0.3f); }
  void Speed(float v) { object().component<host::Animator>()->setFloat("Speed", v, 0.2f, 0.1f); }
  void onAfterFrame() override {
    if (!reach) return;
    auto a = object().component<host::Animator>();
    a->setIKPositionWeight(host::AvatarIKGoal::LeftHand, 0.5f);
    a->setIKPosition(host::AvatarIKGoal::LeftHand, {1, 2, 3});
  }
};

inline void registerTestScripts(host::ScriptRegistry& r) {
  engine::registerEngineComponents(r);
  r.add<Recorder>("Recorder").field("label", &Recorder::label).field("everyFrame", &Recorder::everyFrame);
  r.add<MotionOnly>("MotionOnly");
  r.add<Waiter>("Waiter")
      .field("label", &Waiter::label)
      .field("seconds", &Waiter::seconds)
      .routine("Ticker", &Waiter::Ticker);
  r.add<Holder>("Holder")
      .field("label", &Holder::label)
      .field("target", &Holder::target)
      .field("box", &Holder::box)
      .field("spawn", &Holder::spawn)
      .command("Poke", &Holder::Poke)
      .command("Kill", &Holder::Kill)
      .command("LoadIndex", &Holder::LoadIndex)
      .command("LoadName", &Holder::LoadName)
      .command("Survive", &Holder::Survive)
      .command("Spawn", &Holder::Spawn)
      .command("Deactivate", &Holder::Deactivate)
      .command("DisableBox", &Holder::DisableBox);
  r.add<PointerProbe>("PointerProbe")
      .field("label", &PointerProbe::label)
      .command("Value", &PointerProbe::Value)
      .field("clip", &PointerProbe::clip)
      .field("mixer", &PointerProbe::mixer)
      .command("Clicked", &PointerProbe::Clicked)
      .command("Beep", &PointerProbe::Beep)
      .command("Mix", &PointerProbe::Mix);
  r.add<AnimatorProbe>("AnimatorProbe")
      .field("reach", &AnimatorProbe::reach)
      .command("PlayWalk", &AnimatorProbe::PlayWalk)
      .command("FadeToSit", &AnimatorProbe::FadeToSit)
      .command("Speed", &AnimatorProbe::Speed);
  r.add<Controls>("Controls")
      .field("label", &Controls::label)
      .field("key", &Controls::key)
      .command("Store", &Controls::Store)
      .command("Pause", &Controls::Pause)
      .command("Quality", &Controls::Quality)
      .command("Fps", &Controls::Fps)
      .command("Quit", &Controls::Quit)
      .command("Next", &Controls::Next)
      .command("Fail", &Controls::Fail);
}

}  // namespace enginetest
