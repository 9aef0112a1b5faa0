#pragma once
// An advertising configuration for tests: every unit answers with a
// response naming it, and nothing pays unless a test says so.
#include <string>

#include "engine/ad_network/ad_settings.h"

namespace adstest {

inline std::string bannerUnit(size_t variant) { return "test-5550001111/10000000" + std::to_string(10 + variant); }
inline std::string interstitialUnit(size_t variant) { return "test-5550001111/20000000" + std::to_string(10 + variant); }
inline const std::string kRewardedUnit = "shared-test/9999999999";
inline const std::string kCommandUnit = "test-5550001111/3000000000";
inline const std::string kKeyword = "test-keyword";
inline std::string responseOf(const std::string& unit) { return "response of " + unit; }

// Variant numbers run from 1 to 8.
inline engine::AdSettings testAdSettings() {
  engine::AdSettings s;
  s.app.appId = "test-5550001111~0000000001";
  for (size_t v = 1; v <= host::kAdVariantCount; ++v) s.app.variants[v - 1] = {bannerUnit(v), interstitialUnit(v)};
  s.app.rewardedUnit = kRewardedUnit;
  s.app.keyword = kKeyword;
  s.app.commandUnit = kCommandUnit;
  for (const std::string& unit : {kRewardedUnit, kCommandUnit}) s.units[unit].response = responseOf(unit);
  for (const auto& pair : s.app.variants)
    for (const std::string& unit : {pair.banner, pair.interstitial}) s.units[unit].response = responseOf(unit);
  s.units[kRewardedUnit].reward = {"coins", 10};
  return s;
}

}  // namespace adstest
