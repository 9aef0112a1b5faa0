#pragma once
// The graphics-quality chooser: any index, or one of three named levels.
#include <cstdint>

#include "host/component.h"
#include "menus/quality_levels.h"

namespace menus {

class GraphicsSetting : public host::SceneScript {
 public:
  // Passed on unchanged; the engine handles indexes outside its list.
  void SetQuality(int32_t qualityIndex) { application().setQualityLevel(qualityIndex); }
  void low() { application().setQualityLevel(kLowQuality); }
  void medium() { application().setQualityLevel(kMediumQuality); }
  void high() { application().setQualityLevel(kGraphicsSettingHighQuality); }
};

}  // namespace menus
