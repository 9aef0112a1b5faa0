#pragma once
// The per-scene ad manager: on its first frame it initializes the network,
// makes an empty bottom banner view and starts loading one interstitial and
// one rewarded ad; its commands load, destroy and show them. The eight
// variants differ only in the unit pair their first-frame requests use.
#include <cstddef>
#include <optional>
#include <string>

#include "ads/ad_script.h"

namespace ads {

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

}  // namespace ads
