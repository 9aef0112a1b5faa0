#pragma once
// The engine's circular countdown timer widget.
#include "host/circular_timer.h"

namespace engine {

class EngineCircularTimer final : public host::CircularTimer {
 public:
  void onCreate() override { refreshDisplay(); }
  void onFrame() override;
  void resetDisplay() override;
  void refreshDisplay() override;
  float fillAmount() const override { return fill_; }
  const std::string& timeText() const override { return text_; }

 private:
  void draw(float elapsedShown);
  float fill_ = 1.0f;
  std::string text_ = "10";
  bool finished_ = false;  // onFinished raised for the count that reached the end
};

}  // namespace engine
