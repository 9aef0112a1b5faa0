#pragma once
// The graphics-quality chooser: any index, or one of three named levels.
#include <cstdint>

#include "host/component.h"
#include "host/registry.h"
#include "menus/quality_levels.h"

namespace menus {

class GraphicsSetting : public host::SceneScript {
 public:
  // Passed on unchanged; the engine handles indexes outside its list.
  void SetQuality(int32_t qualityIndex) { application().setQualityLevel(qualityIndex); }
  void low() { application().setQualityLevel(kLowQuality); }
  void medium() { application().setQualityLevel(kMediumQuality); }
  void high() { application().setQualityLevel(kGraphicsSettingHighQuality); }

  static void describe(host::ScriptRegistry& r) {
    r.add<GraphicsSetting>("GraphicsSetting")
        .command("SetQuality", &GraphicsSetting::SetQuality)
        .command("low", &GraphicsSetting::low)
        .command("medium", &GraphicsSetting::medium)
        .command("high", &GraphicsSetting::high);
  }
};

}  // namespace menus
