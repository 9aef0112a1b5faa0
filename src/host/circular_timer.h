#pragma once
// The circular countdown timer widget: a ring-shaped fill with a time text.
// Every frame it adds the scaled frame time to `elapsed` while it is
// not paused; on reaching `duration` it stops there, pauses and raises
// `onFinished` once.
#include <string>

#include "host/component.h"
#include "host/ui.h"

namespace host {

// The timer widget; the engine's own script of the widget kit.
class CircularTimer : public SceneScript {
 public:
  float duration = 10.0f;   // seconds
  bool paused = false;      // counts no time while set
  float elapsed = 0.0f;     // seconds counted so far
  float afterImage = 0.0f;  // seconds of the trailing ring; only scripts change it
  CommandBinding onFinished;  // runs once when `elapsed` reaches `duration`

  // Puts the fill and text back into the starting state.
  virtual void resetDisplay() = 0;
  // Redraws the fill and text from the current state.
  virtual void refreshDisplay() = 0;
  // What the display shows since its last redraw: the part of the ring
  // still filled (1 at the start, 0 at the end) and the seconds left.
  virtual float fillAmount() const = 0;
  virtual const std::string& timeText() const = 0;
};

}  // namespace host
