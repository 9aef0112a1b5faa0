#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

namespace engine {

namespace {

std::optional<host::Key> keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<host::Key>(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<host::Key>(static_cast<int>(host::Key::Digit0) + (k - SDLK_0));
  return std::nullopt;
}

SDL_Window* win(void* w) { return static_cast<SDL_Window*>(w); }
SDL_Renderer* ren(void* r) { return static_cast<SDL_Renderer*>(r); }

}  // namespace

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
