#pragma once
// Gathers what the running world shows into a draw list: the active objects
// through the main camera, the user interface on top, and the simulated ads
// over everything.
#include "engine/render/draw_list.h"

namespace engine {

class World;
class SimulatedAdNetwork;

struct SceneDrawOptions {
  host::Vec2 pictureSize{1280, 720};  // pixels of the picture, for the camera's aspect ratio
  bool colliders = false;             // outline every collider
  const SimulatedAdNetwork* ads = nullptr;
};

DrawList drawScene(World& world, const SceneDrawOptions& options);

// Where a full-screen ad's close button is on the canvas.
struct CanvasRect {
  host::Vec2 min{0, 0}, size{0, 0};
  bool contains(host::Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};
CanvasRect fullScreenAdCloseButton(host::Vec2 canvasSize);

}  // namespace engine
