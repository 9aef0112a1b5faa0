#pragma once
// Reading the advertising configuration file (the project's ads.json).
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ad_network/ad_settings.h"
#include "engine/project/scene_desc.h"

namespace engine {

using AdConfigResult = std::variant<AdSettings, std::vector<Diagnostic>>;

// The settings, or every problem found, each naming `path`, the place in
// the file and what is wrong.
AdConfigResult loadAdConfig(const std::filesystem::path& path);
// The same for text already read; `file` names it in diagnostics.
AdConfigResult parseAdConfig(std::string_view text, const std::string& file);

// "ACCOUNT/DDDDDDDDDD" (a unit) or "ACCOUNT~DDDDDDDDDD" (an app): an account
// of letters, digits and hyphens, the separator and ten digits.
bool isAdUnitId(std::string_view id);
bool isAdAppId(std::string_view id);
// The account part of a unit or app id.
std::string_view adAccountOf(std::string_view id);

}  // namespace engine
