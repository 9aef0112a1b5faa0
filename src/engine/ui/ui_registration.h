#pragma once
#include "host/registry.h"

namespace engine {

// The user-interface components: text, images, the canvas, rectangles and the widgets.
void registerUiComponents(host::ScriptRegistry& registry);

}  // namespace engine
