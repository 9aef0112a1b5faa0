#pragma once
// The pointer, as a finger or mouse uses the game in every run mode: ads
// drawn over the game take the presses that land on them; any other press
// goes to the topmost element under the point that takes pointer events, and
// its drags and release go to the element that took it.
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_tree.h"
#include "host/ui.h"

namespace engine {

// The ads over the game, as the pointer meets them.
class AdSurface {
 public:
  virtual ~AdSurface() = default;
  virtual bool bannerShowing() const = 0;
  virtual bool fullScreenOpen() const = 0;
  virtual void clickBanner() = 0;      // a person clicked the shown banner
  virtual void clickFullScreen() = 0;  // a person clicked the open full-screen ad's card
  virtual void closeFullScreen() = 0;  // a person clicked its close button
};

class PointerRouter {
 public:
  // `ads` may be null: nothing is drawn over the game.
  PointerRouter(SceneTree& scene, GameLog& log, host::Ui& ui, AdSurface* ads)
      : scene_(scene), log_(log), ui_(ui), ads_(ads) {}

  void down(host::Vec2 at);
  void drag(host::Vec2 at);
  void up(host::Vec2 at);
  // Clicks the object's button; false when it has no enabled, interactable button.
  bool click(EngineObject& object);
  // The element that took the pointer's press and has not been released yet.
  host::Ref<host::SceneObject> pressed() const { return pressed_; }

 private:
  // Who the press being held belongs to.
  enum class Owner { Nobody, Game, Banner, FullScreen };

  EngineObject* elementAt(host::Vec2 at);
  template <class F>
  void toPointerHandlers(EngineObject& element, const char* moment, F&& f);
  void adRelease(Owner owner, host::Vec2 at);

  SceneTree& scene_;
  GameLog& log_;
  host::Ui& ui_;
  AdSurface* ads_;
  Owner owner_ = Owner::Nobody;
  host::Vec2 pressedAt_{0, 0};
  host::Ref<host::SceneObject> pressed_;
  const host::Camera* pressCamera_ = nullptr;
};

}  // namespace engine
