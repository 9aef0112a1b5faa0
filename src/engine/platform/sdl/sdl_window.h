#pragma once
// A desktop window on SDL2: shows pictures and turns the keyboard, the mouse,
// touch (which SDL reports as the mouse) and game controllers into the game's
// input. WASD and the arrow keys, and a controller's left stick, give the
// "Horizontal" and "Vertical" axes.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/draw/pixel_buffer.h"

namespace engine {

// What the person did since the last poll.
struct WindowEvents {
  FrameInput input;   // keys that went down and are held, the primary pointer
  enum class Pointer { Down, Drag, Up };
  std::vector<std::pair<Pointer, host::Vec2>> pointer;  // canvas pixels, (0, 0) at the lower-left, in order
  bool closed = false;  // the close button, or Escape
};

class SdlWindow {
 public:
  // Why there is no window, when SDL has no display to open one on.
  static std::optional<std::string> noDisplay();
  // Null, with `error` saying why, when the window cannot be made.
  static std::unique_ptr<SdlWindow> open(const std::string& title, int32_t width, int32_t height, host::Vec2 canvasSize,
                                         std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowEvents poll();
  void present(const PixelBuffer& picture);
  // The display's refresh rate, or 60 when it does not say.
  int32_t refreshRate() const;

 private:
  SdlWindow() = default;
  host::Vec2 toCanvas(int32_t x, int32_t y) const;
  void addController(int32_t deviceIndex);
  void removeController(int32_t instanceId);
  void setAxes(FrameInput& input) const;
  void* window_ = nullptr;    // SDL_Window*
  void* renderer_ = nullptr;  // SDL_Renderer*
  void* texture_ = nullptr;   // SDL_Texture*
  int32_t textureWidth_ = 0, textureHeight_ = 0;
  host::Vec2 canvas_{1280, 720};
  std::bitset<host::kKeyCount> held_;
  bool pointerHeld_ = false;
  host::Vec2 pointer_{0, 0};
  std::vector<std::pair<int32_t, void*>> controllers_;  // instance id, SDL_GameController*, in order of arrival
};

// The two keys of an axis, held or not: -1, 0 or 1 (both cancel).
float digitalAxis(bool negative, bool positive);
// A stick's raw axes (-32768 to 32767, y down) as the game's (x right, y up)
// in the unit circle: nothing inside the dead zone, rescaled outside it.
host::Vec2 stickAxes(int32_t rawX, int32_t rawY);

}  // namespace engine
