#pragma once
// Point-award buttons: raise the points total, show it and store its text.
#include <cstdint>
#include <string>

#include "host/component.h"
#include "host/int32.h"
#include "host/registry.h"
#include "host/ui.h"
#include "scores/scoring.h"

namespace scores {

class Points : public host::SceneScript {
 public:
  static constexpr const char* kStoredTextKey = "Scoring.totalScore.ToString";

  host::Ref<host::Text> pointsText;

  // Zero shown, but the stored text is left as it was.
  void AddNoPoints() {
    total() = 0;
    pointsText->text = std::to_string(total());
  }
  void Add10Points() { award(10); }
  void Add20Points() { award(20); }
  void Add30Points() { award(30); }
  void Add50Points() { award(50); }
  // Shows the stored text, which may be from an earlier run.
  void GetPoints() { pointsText->text = prefs().getString(kStoredTextKey); }

  static void describe(host::ScriptRegistry& r) {
    r.add<Points>("Points")
        .field("pointsText", &Points::pointsText)
        .command("AddNoPoints", &Points::AddNoPoints)
        .command("Add10Points", &Points::Add10Points)
        .command("Add20Points", &Points::Add20Points)
        .command("Add30Points", &Points::Add30Points)
        .command("Add50Points", &Points::Add50Points)
        .command("GetPoints", &Points::GetPoints);
  }

 private:
  int32_t& total() const { return processValue<Scoring::Values>().totalScore; }

  // The label's text is what gets stored.
  void award(int32_t points) {
    total() = host::wrapAdd(total(), points);
    pointsText->text = std::to_string(total());
    prefs().setString(kStoredTextKey, pointsText->text);
  }
};

}  // namespace scores
