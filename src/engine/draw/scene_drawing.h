#pragma once
// Gathers what the running world shows into a draw list: the active objects
// through the main camera, the user interface on top, and the simulated ads
// over everything.
#include <filesystem>
#include <functional>
#include <map>

#include "engine/draw/draw_list.h"
#include "engine/ui/ad_layout.h"

namespace engine {

class World;
class SimulatedAdNetwork;

// Sprite pictures read once each. A file that is missing or not an image is
// reported once; its sprites then draw as flat quads.
class SpriteImages {
 public:
  explicit SpriteImages(std::function<void(const std::string&)> error) : error_(std::move(error)) {}
  std::shared_ptr<const Texture> get(const std::filesystem::path& file);

 private:
  std::function<void(const std::string&)> error_;
  std::map<std::filesystem::path, std::shared_ptr<const Texture>> images_;
};

struct SceneDrawOptions {
  host::Vec2 pictureSize{1280, 720};  // pixels of the picture, for the camera's aspect ratio
  bool colliders = false;             // outline every collider and draw the debug rays
  const SimulatedAdNetwork* ads = nullptr;
  SpriteImages* images = nullptr;  // without it sprites draw as flat quads
};

DrawList drawScene(World& world, const SceneDrawOptions& options);

}  // namespace engine
