/*
 * Converts ad formats and events to their text names and back, using one table per enum for both
 * directions.
 */
#include "engine/ad_network/ad_records.h"

#include "engine/ad_network/simulated_ad_network.h"

namespace engine {

namespace {
// Indexed by the enum's numeric value, so names must stay in the order of AdFormat; the event
// table follows AdEvent likewise.
constexpr std::string_view kFormatNames[] = {"banner", "interstitial", "rewarded"};
constexpr std::string_view kEventNames[] = {"paid", "impression", "clicked", "opened", "closed", "failedToOpen", "reward"};
}  // namespace

std::string_view adFormatName(AdFormat format) { return kFormatNames[static_cast<size_t>(format)]; }

std::optional<AdFormat> adFormatFromName(std::string_view name) {
  // The match is exact, including case; an unknown name gives nullopt.
  for (size_t i = 0; i < std::size(kFormatNames); ++i)
    if (kFormatNames[i] == name) return static_cast<AdFormat>(i);
  return std::nullopt;
}

std::string_view adEventName(AdEvent event) { return kEventNames[static_cast<size_t>(event)]; }

std::optional<AdEvent> adEventFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kEventNames); ++i)
    if (kEventNames[i] == name) return static_cast<AdEvent>(i);
  return std::nullopt;
}

}  // namespace engine
