#pragma once
// The camera component that scene data places on objects: what the engine's
// rendering pass and the play window draw the scene with.
#include "host/component.h"

namespace host {

// Draws the scene as seen from its object.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half the height of what an orthographic camera sees
  bool orthographic = true;       // false: a perspective camera
  float fieldOfView = 60.0f;  // vertical, in degrees, when not orthographic
  Vec4 backgroundColor{0.1875f, 0.3125f, 0.46875f, 1};  // where nothing is drawn
};

}  // namespace host
