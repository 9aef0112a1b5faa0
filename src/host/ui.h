#pragma once
// User-interface widgets as scripts see them.
#include <string>

#include "host/component.h"

namespace host {

// A text label.
class Text : public Component {
 public:
  std::string text;
};

}  // namespace host
