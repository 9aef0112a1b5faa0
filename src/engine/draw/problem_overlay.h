#pragma once
// Problems shown over the game: a dark band at the top of the canvas with
// one line of text each, as many as fit.
#include <string>
#include <vector>

#include "engine/draw/draw_list.h"

namespace engine {

void addProblemOverlay(DrawList& list, const std::vector<std::string>& lines);

}  // namespace engine
