#pragma once
// The banner-and-interstitial scripts: commands that load a bottom banner
// and an interstitial for the variant's unit pair, and a log line for every
// event the network reports about them. Variant 1 (MobileAdsScript) also
// shows the stored points total and initializes the network on its first
// frame; variants 2 to 8 have no first-frame step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ads/ad_script.h"
#include "host/registry.h"
#include "host/ui.h"

namespace ads {

struct BannerInterstitialNames {
  const char* className;
  const char* suffix;  // carried by every command name
};

// The names of each variant. The unit pair a variant uses is the
// configuration's entry at its position.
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

class BannerInterstitialAds : public AdScript {
 public:
  host::Ref<host::Text> totalPointsTxt;  // read by variant 1 only
  std::string appId;                     // defaults to the configured app id; nothing reads it

 private:
  std::string bannerId;  // the variant's banner unit, from the configuration
  std::string interId;   // the variant's interstitial unit

 public:
  host::BannerView bannerView;
  host::InterstitialAd interstitialAd;

  void onCreate() override { adoptConfiguration(); }

  void LoadBannerAd();
  void DestroyBannerAd();
  void LoadInterstitialAd();
  void ShowInterstitialAd();
  // Listens to the interstitial just stored in interstitialAd; `ad` itself is not used.
  void InterstitialEvent(host::InterstitialAd ad);

  // Registers S, the variant at `variantIndex`, under its names.
  template <class S>
  static void describe(host::ScriptRegistry& r, size_t variantIndex) {
    const std::string n = kBannerInterstitialClasses[variantIndex].suffix;
    r.add<S>(kBannerInterstitialClasses[variantIndex].className)
        .field("totalPointsTxt", &S::totalPointsTxt)
        .field("appId", &S::appId)
        .command("LoadBannerAd" + n, &S::LoadBannerAd)
        .command("DestroyBannerAd" + n, &S::DestroyBannerAd)
        .command("LoadInterstitialAd" + n, &S::LoadInterstitialAd)
        .command("ShowInterstitialAd" + n, &S::ShowInterstitialAd);
  }

 protected:
  explicit BannerInterstitialAds(size_t variantIndex) : variantIndex_(variantIndex) {}
  void adoptConfiguration();

 private:
  void CreateBannerView();
  void ListenToBannerEvents();
  host::AdRequest keyedRequest() const;
  void onInterstitialLoaded(host::InterstitialAd ad, std::optional<host::LoadAdError> error);

  void onBannerLoaded();
  void onBannerFailedToLoad(const host::LoadAdError& error);
  void onBannerPaid(const host::AdValue& value);
  void onBannerImpression();
  void onBannerClicked();
  void onBannerOpened();
  void onBannerClosed();

  void onInterstitialPaid(const host::AdValue& value);
  void onInterstitialImpression();
  void onInterstitialClicked();
  void onInterstitialOpened();
  void onInterstitialClosed();
  void onInterstitialFailedToOpen(const host::AdError& error);

  size_t variantIndex_;  // 0 for MobileAdsScript
  bool adopted_ = false;
};

// Variants 2 to 8: MobileAdscript2 is BannerInterstitialVariant<1>, and so on.
template <size_t VariantIndex>
class BannerInterstitialVariant final : public BannerInterstitialAds {
 public:
  BannerInterstitialVariant() : BannerInterstitialAds(VariantIndex) {}
};

// Variant 1, with the points total.
class MobileAdsScript final : public BannerInterstitialAds {
 public:
  MobileAdsScript() : BannerInterstitialAds(0) {}

  void onFirstFrame() override;
  // Adds `points` (wrapping as a 32-bit integer) to the stored total and
  // shows it. Nothing in the game calls it yet; it is public for a later grant.
  void GrantPoints(int32_t points);

 private:
  void ShowPoints();
  void onInitialized(const host::InitializationStatus& status);
};

// The stored points total.
inline constexpr const char* kTotalPointsKey = "totalPoints";

// Registers MobileAdsScript, then MobileAdscript2 to MobileAdscript8.
inline void describeBannerInterstitialScripts(host::ScriptRegistry& r) {
  BannerInterstitialAds::describe<MobileAdsScript>(r, 0);
  [&r]<size_t... Index>(std::index_sequence<Index...>) {
    (BannerInterstitialAds::describe<BannerInterstitialVariant<Index + 1>>(r, Index + 1), ...);
  }(std::make_index_sequence<kBannerInterstitialClasses.size() - 1>());
}

}  // namespace ads
