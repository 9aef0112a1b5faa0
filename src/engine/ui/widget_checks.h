#pragma once
// Mistakes in the user interface's scene data that the game survives: each
// is reported before the run, and the run goes on.
#include <vector>

#include "engine/project/scene_desc.h"

namespace engine {

// A slider whose range is empty or reversed (maxValue not above minValue):
// the pointer does not move it. One problem per slider, naming its maxValue.
std::vector<Diagnostic> checkSliderRanges(const SceneDesc& scene);

}  // namespace engine
