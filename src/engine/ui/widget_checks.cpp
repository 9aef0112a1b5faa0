/*
 * Walks a scene's object trees, each object before its children, and reports sliders whose range
 * is empty or reversed. One vector is passed down the recursion, so the diagnostics come out in
 * scene order.
 */
#include "engine/ui/widget_checks.h"

#include <fmt/format.h>

namespace engine {

namespace {

// A slider's float field as the scene writes it, or the slider's default.
float sliderField(const ComponentDesc& c, std::string_view name, float otherwise) {
  // A value that is not a number is passed over, so the default stands in for it.
  for (const auto& [field, json] : c.fields)
    if (field->name == name && json.is_number()) return json.get<float>();
  return otherwise;
}

void checkObject(const std::string& file, const ObjectDesc& o, const std::string& path, std::vector<Diagnostic>& out) {
  for (size_t i = 0; i < o.components.size(); ++i) {
    const ComponentDesc& c = o.components[i];
    if (c.cls->name != "Slider") continue;
    // A scene that sets only minValue, to 1, is compared with the default maxValue of 1 and
    // reported as empty.
    const float low = sliderField(c, "minValue", 0.0f), high = sliderField(c, "maxValue", 1.0f);
    if (low < high) continue;
    // The index counts all of the object's components, not just its sliders.
    out.push_back({file, fmt::format("{} component {} (Slider).maxValue", path, i),
                   fmt::format("the slider's range is {}: maxValue {} is not above minValue {}; the pointer does not move its handle",
                               low == high ? "empty" : "reversed", high, low)});
  }
  for (const ObjectDesc& child : o.children) checkObject(file, child, path + "/" + child.name, out);
}

}  // namespace

std::vector<Diagnostic> checkSliderRanges(const SceneDesc& scene) {
  std::vector<Diagnostic> out;
  for (const ObjectDesc& root : scene.roots) checkObject(scene.file, root, root.name, out);
  return out;
}

}  // namespace engine
