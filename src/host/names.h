#pragma once
// Names that many objects share (tags, class names), each kept once.
#include <string>
#include <string_view>

namespace host {

// The one stored copy of `name`, valid until the program ends.
const std::string& sharedName(std::string_view name);

}  // namespace host
