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
    {"MobileAdsScript", ""},
    {"MobileAdscript2", "2"},
    {"MobileAdscript3", "3"},
    {"MobileAdscript4", "4"},
    {"MobileAdscript5", "5"},
    {"MobileAdscript6", "6"},
    {"MobileAdscript7", "7"},
    {"MobileAdscript8", "8"},
}};

}  // namespace ads
