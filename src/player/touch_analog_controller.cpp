#include "player/touch_analog_controller.h"

#include <glm/geometric.hpp>

namespace player {

namespace {

host::RectTransform& rectOf(const host::Ref<host::Image>& image) {
  return *image->object().component<host::RectTransform>();
}

// From the pivot to the point where a drag reads no input, local
// (width / 2, height / 2), in screen pixels.
host::Vec3 noInputOffset(const host::RectTransform& rect) { return host::Vec3(rect.screenRect().size * 0.5f, 0.0f); }

}  // namespace

void TouchAnalogController::onFirstFrame() { show(false); }

void TouchAnalogController::onPointerDown(const host::PointerEvent& event) {
  const host::Vec3 at{event.position.x, event.position.y, 0.0f};
  host::RectTransform& background = rectOf(joystickBackgroundImage);
  background.setWorldPosition(at - noInputOffset(background));
  rectOf(joystickHandleImage).setWorldPosition(at);
  show(true);
}

void TouchAnalogController::onDrag(const host::PointerEvent& event) {
  const host::RectTransform& background = rectOf(joystickBackgroundImage);
  const std::optional<host::Vec2> local = background.screenToLocal(event.position, event.pressCamera);
  if (!local) return;
  // A background without area gives no input rather than one that is not
  // a number, which would carry over into the player's position.
  const host::Vec2 size = background.sizeDelta;
  if (size.x == 0.0f || size.y == 0.0f) return;

  inputVector = 2.0f * (*local / size) - 1.0f;
  const float length = glm::length(inputVector);
  if (length > 1.0f) inputVector /= length;
  rectOf(joystickHandleImage).anchoredPosition = joystickHandleRange * inputVector;
  MovePlayer();
}

void TouchAnalogController::onPointerUp(const host::PointerEvent&) {
  inputVector = {0, 0};
  rectOf(joystickHandleImage).anchoredPosition = {0, 0};
  show(false);
}

void TouchAnalogController::show(bool shown) {
  joystickBackgroundImage->setEnabled(shown);
  joystickHandleImage->setEnabled(shown);
}

void TouchAnalogController::MovePlayer() {
  const float dt = time().frameDelta();
  player->transform().translate({inputVector.x * dt * kSpeed, 0.0f, inputVector.y * dt * kSpeed}, host::Space::Self);
}

}  // namespace player
