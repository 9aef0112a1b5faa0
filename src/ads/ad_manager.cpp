#include "ads/ad_manager.h"

namespace ads {

void AdManager::adoptConfiguration() {
  if (adopted_) return;
  adopted_ = true;
  const host::AdConfiguration& config = configuration();
  // Scene data is written before creation, so an app id it gave is kept.
  if (appId.empty()) appId = config.appId;
  adUnitId = config.commandUnit;
}

void AdManager::onFirstFrame() {
  adoptConfiguration();
  network().initialize(whileAlive(*this, &AdManager::onInitialized));
  // Not waiting for initialization to complete.
  RequestBanner();
  RequestInterstitial();
  RequestRewarded();
}

void AdManager::RequestBanner() {
  log().info("Creating banner view");
  if (_bannerView) DestroyAd();
  _bannerView = network().createBannerView(configuration().variants[variantIndex_].banner, host::AdSize::Standard,
                                           host::AdPosition::Bottom);
}

void AdManager::RequestInterstitial() {
  log().info("Creating interstitial view");
  loadInterstitialFrom(configuration().variants[variantIndex_].interstitial);
}

void AdManager::RequestRewarded() { loadRewardedFrom(configuration().rewardedUnit); }

void AdManager::loadInterstitialFrom(const std::string& unit) {
  if (_interstitialAd) {
    network().destroy(_interstitialAd);
    _interstitialAd = {};
  }
  log().info("Loading the interstitial ad.");
  network().loadInterstitial(unit, host::AdRequest{}, whileAlive(*this, &AdManager::onInterstitialLoaded));
}

void AdManager::loadRewardedFrom(const std::string& unit) {
  if (_rewardedAd) {
    network().destroy(_rewardedAd);
    _rewardedAd = {};
  }
  log().info("Loading the rewarded ad.");
  network().loadRewarded(unit, host::AdRequest{}, whileAlive(*this, &AdManager::onRewardedLoaded));
}

void AdManager::onInterstitialLoaded(host::InterstitialAd ad, std::optional<host::LoadAdError> error) {
  if (!ad || error) {
    log().error("interstitial ad failed to load an ad with error : " + (error ? error->text() : std::string()));
    return;
  }
  log().info("Interstitial ad loaded with response : " + responseText(network(), ad));
  _interstitialAd = ad;
}

void AdManager::onRewardedLoaded(host::RewardedAd ad, std::optional<host::LoadAdError> error) {
  if (!ad || error) {
    log().error("Rewarded ad failed to load an ad with error : " + (error ? error->text() : std::string()));
    return;
  }
  log().info("Rewarded ad loaded with response : " + responseText(network(), ad));
  _rewardedAd = ad;
}

void AdManager::onRewardEarned(const host::Reward& reward) {
  log().info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + shortestText(reward.amount) + ".");
}

void AdManager::DestroyAd() {
  adoptConfiguration();
  if (!_bannerView) return;
  log().info("Destroying banner view.");
  network().destroy(_bannerView);
  _bannerView = {};
}

void AdManager::LoadAd() {
  adoptConfiguration();
  if (!_bannerView) {
    log().info("Creating banner view");
    _bannerView = network().createBannerView(adUnitId, host::AdSize::Standard, host::AdPosition::Bottom);
  }
  const host::AdRequest request;
  log().info("Loading banner ad.");
  network().load(_bannerView, request);
}

void AdManager::LoadInterstitialAd() {
  adoptConfiguration();
  loadInterstitialFrom(adUnitId);
}

void AdManager::ShowInterstitialAd() {
  adoptConfiguration();
  if (_interstitialAd && network().canShow(_interstitialAd)) {
    log().info("Showing interstitial ad.");
    network().show(_interstitialAd);
    return;
  }
  log().error("Interstitial ad is not ready yet.");
}

void AdManager::LoadRewardedAd() {
  adoptConfiguration();
  loadRewardedFrom(adUnitId);
}

void AdManager::ShowRewardedAd() {
  adoptConfiguration();
  if (_rewardedAd && network().canShow(_rewardedAd))
    network().show(_rewardedAd, whileAlive(*this, &AdManager::onRewardEarned));
}

}  // namespace ads
