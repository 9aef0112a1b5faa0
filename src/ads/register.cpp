#include "ads/register.h"

#include <string>
#include <type_traits>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/banner_interstitial_ads.h"
#include "ads/variants.h"

namespace ads {

namespace {

template <size_t... Index>
void addAdManagers(host::ScriptRegistry& r, std::index_sequence<Index...>) {
  const auto one = [&r]<size_t I>(std::integral_constant<size_t, I>) {
    using M = AdManagerVariant<I>;
    r.add<M>(kAdManagerClasses[I])
        .field("appId", &M::appId)
        .command("DestroyAd", &M::DestroyAd)
        .command("LoadAd", &M::LoadAd)
        .command("LoadInterstitialAd", &M::LoadInterstitialAd)
        .command("ShowInterstitialAd", &M::ShowInterstitialAd)
        .command("LoadRewardedAd", &M::LoadRewardedAd)
        .command("ShowRewardedAd", &M::ShowRewardedAd);
  };
  (one(std::integral_constant<size_t, Index>{}), ...);
}

template <size_t Index>
using BannerInterstitialClass = std::conditional_t<Index == 0, MobileAdsScript, BannerInterstitialVariant<Index>>;

template <size_t... Index>
void addBannerInterstitialScripts(host::ScriptRegistry& r, std::index_sequence<Index...>) {
  const auto one = [&r]<size_t I>(std::integral_constant<size_t, I>) {
    using S = BannerInterstitialClass<I>;
    const std::string n = kBannerInterstitialClasses[I].suffix;
    r.add<S>(kBannerInterstitialClasses[I].className)
        .field("totalPointsTxt", &S::totalPointsTxt)
        .field("appId", &S::appId)
        .command("LoadBannerAd" + n, &S::LoadBannerAd)
        .command("DestroyBannerAd" + n, &S::DestroyBannerAd)
        .command("LoadInterstitialAd" + n, &S::LoadInterstitialAd)
        .command("ShowInterstitialAd" + n, &S::ShowInterstitialAd);
  };
  (one(std::integral_constant<size_t, Index>{}), ...);
}

}  // namespace

void registerAdScripts(host::ScriptRegistry& r) {
  addAdManagers(r, std::make_index_sequence<kAdManagerClasses.size()>());
  addBannerInterstitialScripts(r, std::make_index_sequence<kBannerInterstitialClasses.size()>());
}

}  // namespace ads
