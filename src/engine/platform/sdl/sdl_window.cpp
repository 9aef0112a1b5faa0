#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDeadZone = 0.2f;  // of a stick's full reach

const char* buttonName(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    default: return nullptr;
  }
}

std::optional<host::Key> keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<host::Key>(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<host::Key>(static_cast<int>(host::Key::Digit0) + (k - SDLK_0));
  return std::nullopt;
}

SDL_Window* win(void* w) { return static_cast<SDL_Window*>(w); }
SDL_Renderer* ren(void* r) { return static_cast<SDL_Renderer*>(r); }

SDL_GameController* pad(void* c) { return static_cast<SDL_GameController*>(c); }

}  // namespace

float digitalAxis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

host::Vec2 stickAxes(int32_t rawX, int32_t rawY) {
  const auto unit = [](int32_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); };
  const host::Vec2 v(unit(rawX), -unit(rawY));
  const float length = std::hypot(v.x, v.y);
  if (length <= kDeadZone) return {0, 0};
  return v / length * std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
}

std::optional<std::string> SdlWindow::noDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(SDL_GetError());
  // SDL falls back to drivers that show nothing when it finds no display;
  // "evdev" is the dummy driver with keyboard input.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
    return "SDL has only its " + driver + " video driver, which shows nothing";
  return std::nullopt;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int32_t width, int32_t height, host::Vec2 canvasSize,
                                           std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Without controllers the keyboard still steers.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->canvas_ = canvasSize;
  // The picture is drawn in software already; a software renderer only copies it.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(win(w->window_), -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  return w;
}

SdlWindow::~SdlWindow() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(pad(c));
  if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
  if (renderer_) SDL_DestroyRenderer(ren(renderer_));
  if (window_) SDL_DestroyWindow(win(window_));
  SDL_Quit();
}

host::Vec2 SdlWindow::toCanvas(int32_t x, int32_t y) const {
  int w = 1, h = 1;
  SDL_GetWindowSize(win(window_), &w, &h);
  return {static_cast<float>(x) * canvas_.x / static_cast<float>(std::max(w, 1)),
          static_cast<float>(h - y) * canvas_.y / static_cast<float>(std::max(h, 1))};
}

// Devices present at the start arrive as added events too.
void SdlWindow::addController(int32_t deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (std::any_of(controllers_.begin(), controllers_.end(), [&](const auto& e) { return e.first == id; })) {
    SDL_GameControllerClose(c);  // opened twice: SDL counts it
    return;
  }
  controllers_.emplace_back(id, c);
}

// A controller that goes mid-move takes its stick with it: the axes read the keyboard alone.
void SdlWindow::removeController(int32_t instanceId) {
  std::erase_if(controllers_, [&](const auto& e) {
    if (e.first != instanceId) return false;
    SDL_GameControllerClose(pad(e.second));
    return true;
  });
}

// The keys while they steer, else the first controller's left stick.
void SdlWindow::setAxes(FrameInput& input) const {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] != 0 || keys[b] != 0; };
  host::Vec2 v(digitalAxis(held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT), held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)),
               digitalAxis(held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN), held(SDL_SCANCODE_W, SDL_SCANCODE_UP)));
  if (v == host::Vec2(0, 0) && !controllers_.empty()) {
    SDL_GameController* c = pad(controllers_.front().second);
    v = stickAxes(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  }
  input.axes["Horizontal"] = v.x;
  input.axes["Vertical"] = v.y;
}

WindowEvents SdlWindow::poll() {
  WindowEvents out;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.closed = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.closed = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) out.closed = true;
        if (auto k = keyOf(e.key.keysym.sym); k && !e.key.repeat) {
          out.input.pressed.set(static_cast<size_t>(*k));
          held_.set(static_cast<size_t>(*k));
        }
        break;
      case SDL_KEYUP:
        if (auto k = keyOf(e.key.keysym.sym)) held_.reset(static_cast<size_t>(*k));
        break;
      case SDL_CONTROLLERDEVICEADDED: addController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: removeController(e.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (const char* name = buttonName(e.cbutton.button)) out.input.joystickPressed.emplace_back(name);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = toCanvas(e.button.x, e.button.y);
        pointerHeld_ = true;
        out.pointer.emplace_back(WindowEvents::Pointer::Down, pointer_);
        break;
      case SDL_MOUSEMOTION:
        pointer_ = toCanvas(e.motion.x, e.motion.y);
        if (pointerHeld_) out.pointer.emplace_back(WindowEvents::Pointer::Drag, pointer_);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = toCanvas(e.button.x, e.button.y);
        pointerHeld_ = false;
        out.pointer.emplace_back(WindowEvents::Pointer::Up, pointer_);
        break;
      default: break;
    }
  }
  out.input.held = held_;
  setAxes(out.input);
  out.input.pointerHeld = pointerHeld_;
  out.input.pointer = pointer_;
  return out;
}

void SdlWindow::present(const PixelBuffer& picture) {
  if (!texture_ || textureWidth_ != picture.width() || textureHeight_ != picture.height()) {
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    texture_ = SDL_CreateTexture(ren(renderer_), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture.width(), picture.height());
    textureWidth_ = picture.width();
    textureHeight_ = picture.height();
  }
  auto* texture = static_cast<SDL_Texture*>(texture_);
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, picture.bytes(), picture.width() * 4);
  SDL_RenderClear(ren(renderer_));
  SDL_RenderCopy(ren(renderer_), texture, nullptr, nullptr);
  SDL_RenderPresent(ren(renderer_));
}

int32_t SdlWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(win(window_));
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

}  // namespace engine
