#pragma once
// What differs between the variants of each family: only names. The unit
// pair a variant uses is the configuration's entry at its position.
#include <array>

#include "host/ads.h"

namespace ads {

inline constexpr std::array<const char*, host::kAdVariantCount> kAdManagerClasses = {
    "AdManager1", "AdManager2", "AdManager3", "AdManager4", "AdManager5", "AdManager6", "AdManager7", "AdManager8"};

struct BannerInterstitialNames {
  const char* className;
  const char* suffix;  // carried by every command name
};

inline constexpr std::array<BannerInterstitialNames, host::kAdVariantCount> kBannerInterstitialClasses = {{
    {"AdMobsAdsScript", ""},
    {"AdMobsAdscript2", "2"},
    {"AdMobsAdscript3", "3"},
    {"AdMobsAdscript4", "4"},
    {"AdMobsAdscript5", "5"},
    {"AdMobsAdscript6", "6"},
    {"AdMobsAdscript7", "7"},
    {"AdMobsAdscript8", "8"},
}};

}  // namespace ads
