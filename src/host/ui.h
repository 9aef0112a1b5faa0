#pragma once
// User-interface widgets as scripts see them. Canvases are in screen space:
// positions are screen pixels, (0, 0) at the lower-left corner.
#include <optional>
#include <string>
#include <vector>

#include "host/camera.h"
#include "host/command_binding.h"
#include "host/component.h"

namespace host {

// The user interface's service: what controls run, and the screen.
class Ui {
 public:
  virtual ~Ui() = default;
  // Runs a bound command as a control does; `arg` for commands that take one.
  virtual void invoke(const CommandBinding& binding, const std::optional<float>& arg) = 0;
  virtual Vec2 screenSize() const = 0;  // pixels, the project's `screen`
};

// A text label.
class Text : public Component {
 public:
  std::string text;        // what it shows
  Vec4 color{0, 0, 0, 1};  // RGBA, 0 to 1
  float fontSize = 0;  // pixels; 0 fits the element's height
};

// An image widget: a rectangle of its colour, shown while enabled.
class Image : public Component {
 public:
  Vec4 color{1, 1, 1, 1};  // RGBA, 0 to 1
};

// The root of a user interface placed in screen pixels.
class Canvas : public Component {};

// The rectangle of a user-interface element, relative to its parent's
// rectangle (the screen for an element directly under a canvas).
class RectTransform : public Component {
 public:
  // The anchors' corners as fractions of the parent's rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // as a fraction of its own rectangle
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};     // the size, when the anchors coincide

  // Lower-left corner and size in screen pixels.
  struct Rect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
  };
  virtual Rect screenRect() const = 0;
  // The pivot's position in screen pixels (z is 0).
  virtual Vec3 worldPosition() const = 0;
  // Moves the pivot there by changing anchoredPosition.
  virtual void setWorldPosition(Vec3 p) = 0;
  // The point relative to the pivot, in the element's own units; empty when
  // the element's scale cannot be inverted.
  virtual std::optional<Vec2> screenToLocal(Vec2 screenPoint, const Camera* camera) const = 0;
};

// A control that runs onClick when clicked.
class Button : public Component {
 public:
  CommandBinding onClick;
  bool interactable = true;  // false: clicks do nothing
};

// A value within [minValue, maxValue]; a change of value runs onValueChanged
// with the new value.
class Slider : public Component {
 public:
  float minValue = 0.0f;  // the range setValue clamps to
  float maxValue = 1.0f;
  float value = 0.0f;  // writing it runs no binding; setValue does
  CommandBinding onValueChanged;  // runs with the new value
  // Clamps; runs onValueChanged only when the value actually changes.
  virtual void setValue(float v) = 0;
};

// How far along a scrolled content is: 0 to 1.
class Scrollbar : public Component {
 public:
  float value = 0.0f;
  CommandBinding onValueChanged;  // runs with the new value
  // Clamps to [0, 1]; runs onValueChanged only when the value actually changes.
  virtual void setValue(float v) = 0;
};

// What a pointer event carries.
struct PointerEvent {
  Vec2 position{0, 0};       // screen pixels
  const Camera* pressCamera = nullptr;  // the camera the press was seen with
};

// A script that takes pointer events on its element (an object with a
// RectTransform under a canvas).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}  // a press on its element
  virtual void onDrag(const PointerEvent&) {}  // the press moved, wherever it is
  virtual void onPointerUp(const PointerEvent&) {}  // the press ended, wherever it is
};

}  // namespace host
