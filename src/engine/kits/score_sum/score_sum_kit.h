#pragma once
// The score-sum kit: a running score and a high score for the whole run.
#include "host/int32.h"
#include "host/score_sum.h"

namespace engine {

class ScoreSumKit final : public host::ScoreSum {
 public:
  host::Ref<host::ScoreSumManager>& instance() override { return instance_; }
  void reset() override {
    score_ = 0;
    tell();
  }
  void add(int32_t points) override {
    score_ = host::wrapAdd(score_, points);
    if (score_ < 0 && instance_ && !instance_->negativeAllowed()) score_ = 0;
    tell();
  }
  int32_t score() const override { return score_; }
  int32_t highScore() const override { return highScore_; }
  void setHighScore(int32_t value) override { highScore_ = value; }

 private:
  void tell() {
    if (instance_) instance_->Updated();
  }
  host::Ref<host::ScoreSumManager> instance_;
  int32_t score_ = 0;
  int32_t highScore_ = 0;
};

}  // namespace engine
