#pragma once
// The score-sum kit: a running score and a high score for the whole run,
// and the one manager script it reports to.
#include <cstdint>

#include "host/component.h"

namespace host {

// The script the kit tells after every change of the running score.
class ScoreSumManager : public SceneScript {
 public:
  virtual void Updated() = 0;  // the running score changed
  // Whether the running score may go below 0.
  virtual bool negativeAllowed() const = 0;
};

// The kit's scores for the whole run.
class ScoreSum {
 public:
  virtual ~ScoreSum() = default;
  // The manager the kit reports to (empty until one takes the place).
  virtual Ref<ScoreSumManager>& instance() = 0;
  virtual void reset() = 0;                // running score to 0, then Updated()
  virtual void add(int32_t points) = 0;    // negative subtracts, then Updated()
  virtual int32_t score() const = 0;      // the running score
  virtual int32_t highScore() const = 0;  // kept only as scripts set it
  virtual void setHighScore(int32_t value) = 0;
};

}  // namespace host
