#include "scores/sum_score_manager.h"

#include <string>

namespace scores {

void SumScoreManager::onCreate() {
  host::Ref<host::ScoreSumManager>& instance = kit().instance();
  // An instance destroyed with its scene compares empty, so the next one takes its place.
  if (!instance) {
    instance = host::Ref<host::ScoreSumManager>(this);
  } else {
    scenes().destroy(object());  // takes effect after this frame; the checks below still run
  }
  if (!field) log().error("Missing reference to 'field' on <b>SumScoreManager</b> component");
  if (storeHighScore && !highScoreField)
    log().error("Missing reference to 'highScoreField' on <b>SumScoreManager</b> component");
}

void SumScoreManager::onFirstFrame() {
  // A duplicate that has not gone yet leaves the live manager's score alone.
  if (kit().instance().get() != this) return;
  kit().reset();
  if (initialScore != 0) kit().add(initialScore);
  if (storeHighScore) {
    if (prefs().hasKey(kHighScoreKey)) {
      kit().setHighScore(prefs().getInt(kHighScoreKey));
      UpdatedHS();
    } else {
      kit().setHighScore(0);
    }
  }
  Updated();
}

// A missing label was reported at creation; it is skipped here.
void SumScoreManager::Updated() {
  if (field) field->text = std::to_string(kit().score());
}

void SumScoreManager::UpdatedHS() {
  if (storeHighScore && highScoreField) highScoreField->text = std::to_string(kit().highScore());
}

}  // namespace scores
