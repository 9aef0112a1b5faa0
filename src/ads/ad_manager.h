#pragma once
// The per-scene ad manager: on its first frame it initializes the network,
// makes an empty bottom banner view and starts loading one interstitial and
// one rewarded ad; its commands load, destroy and show them. The eight
// variants differ only in the unit pair their first-frame requests use.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "ads/ad_script.h"
#include "host/registry.h"

namespace ads {

// The class name of each variant. The unit pair a variant uses is the
// configuration's entry at its position.
inline constexpr std::array<const char*, host::kAdVariantCount> kAdManagerClasses = {
    "AdManager1", "AdManager2", "AdManager3", "AdManager4", "AdManager5", "AdManager6", "AdManager7", "AdManager8"};

class AdManager : public AdScript {
 public:
  host::BannerView _bannerView;
  host::InterstitialAd interstitial;  // nothing reads or writes it; it stays none

 private:
  std::string adUnitId;  // the unit of the public load commands, from the configuration

 public:
  std::string appId;  // defaults to the configured app id; nothing reads it
  host::InterstitialAd _interstitialAd;
  host::RewardedAd _rewardedAd;

  void onCreate() override { adoptConfiguration(); }
  void onFirstFrame() override;

  void DestroyAd();
  void LoadAd();
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  void LoadRewardedAd();
  void ShowRewardedAd();

  // Registers M, the variant at `variantIndex`, under its name.
  template <class M>
  static void describe(host::ScriptRegistry& r, size_t variantIndex) {
    r.add<M>(kAdManagerClasses[variantIndex])
        .field("appId", &M::appId)
        .command("DestroyAd", &M::DestroyAd)
        .command("LoadAd", &M::LoadAd)
        .command("LoadInterstitialAd", &M::LoadInterstitialAd)
        .command("ShowInterstitialAd", &M::ShowInterstitialAd)
        .command("LoadRewardedAd", &M::LoadRewardedAd)
        .command("ShowRewardedAd", &M::ShowRewardedAd);
  }

 protected:
  explicit AdManager(size_t variantIndex) : variantIndex_(variantIndex) {}

 private:
  void adoptConfiguration();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewarded();
  void loadInterstitialFrom(const std::string& unit);
  void loadRewardedFrom(const std::string& unit);
  void onInitialized(const host::InitializationStatus&) {}
  void onInterstitialLoaded(host::InterstitialAd ad, std::optional<host::LoadAdError> error);
  void onRewardedLoaded(host::RewardedAd ad, std::optional<host::LoadAdError> error);
  void onRewardEarned(const host::Reward& reward);

  size_t variantIndex_;  // 0 for AdManager1
  bool adopted_ = false;
};

// AdManager1 is AdManagerVariant<0>, and so on.
template <size_t VariantIndex>
class AdManagerVariant final : public AdManager {
 public:
  AdManagerVariant() : AdManager(VariantIndex) {}
};

// Registers AdManager1 to AdManager8, in that order.
inline void describeAdManagers(host::ScriptRegistry& r) {
  [&r]<size_t... Index>(std::index_sequence<Index...>) {
    (AdManager::describe<AdManagerVariant<Index>>(r, Index), ...);
  }(std::make_index_sequence<kAdManagerClasses.size()>());
}

}  // namespace ads
