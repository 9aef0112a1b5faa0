#pragma once
// What the simulated network remembers of a run, for tests and checks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };

// "banner", "interstitial", "rewarded".
std::string_view adFormatName(AdFormat format);
std::optional<AdFormat> adFormatFromName(std::string_view name);

// One load the network was asked for, in the order asked.
struct AdLoadRecord {
  AdFormat format = AdFormat::Banner;
  std::string unit;
  std::vector<std::string> keywords;
  uint64_t view = 0;  // banners: the view loaded into
};

// One show the network was asked for.
struct AdShowRecord {
  AdFormat format = AdFormat::Interstitial;
  uint64_t ad = 0;
  std::string unit;  // empty when the handle named no live ad
};

}  // namespace engine
