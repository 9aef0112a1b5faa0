/*
 * Ties the component names and field names that scene data uses to C++ types and members. Controls
 * additionally expose a binding, the list of script commands they run.
 */
#include "engine/ui/ui_registration.h"

#include "engine/ui/ui_components.h"
#include "host/ui.h"

namespace engine {

void registerUiComponents(host::ScriptRegistry& registry) {
  registry.add<host::Text>("Text", false)
      .field("text", &host::Text::text)
      .field("color", &host::Text::color)
      .field("fontSize", &host::Text::fontSize);
  registry.add<host::Image>("Image", false).field("color", &host::Image::color);
  registry.add<host::Canvas>("Canvas", false);
  // The engine's subclass goes in under the plain name so that its layout overrides are the ones
  // used, though the fields are members of the host base.
  registry.add<EngineRectTransform>("RectTransform", false)
      .field("anchorMin", &host::RectTransform::anchorMin)
      .field("anchorMax", &host::RectTransform::anchorMax)
      .field("pivot", &host::RectTransform::pivot)
      .field("anchoredPosition", &host::RectTransform::anchoredPosition)
      .field("sizeDelta", &host::RectTransform::sizeDelta);
  registry.add<host::Button>("Button", false)
      .binding("onClick", &host::Button::onClick, std::nullopt)
      .field("interactable", &host::Button::interactable);
  // checkSliderRanges compares these same strings, "Slider", "minValue" and "maxValue"; renaming
  // one only here would quietly stop that check from finding it.
  registry.add<EngineSlider>("Slider", false)
      .field("minValue", &host::Slider::minValue)
      .field("maxValue", &host::Slider::maxValue)
      .field("value", &host::Slider::value)
      .binding("onValueChanged", &host::Slider::onValueChanged, host::FieldKind::Float);
  registry.add<EngineScrollbar>("Scrollbar", false)
      .field("value", &host::Scrollbar::value)
      .binding("onValueChanged", &host::Scrollbar::onValueChanged, host::FieldKind::Float);
}

}  // namespace engine
