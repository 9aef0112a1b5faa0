#include "ads/banner_interstitial_ads.h"

#include "host/int32.h"

namespace ads {

namespace {
std::string paidText(const char* subject, const host::AdValue& value) {
  return std::string(subject) + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}
}  // namespace

void BannerInterstitialAds::adoptConfiguration() {
  if (adopted_) return;
  adopted_ = true;
  const host::AdConfiguration& config = configuration();
  // Scene data is written before creation, so an app id it gave is kept.
  if (appId.empty()) appId = config.appId;
  bannerId = config.variants[variantIndex_].banner;
  interId = config.variants[variantIndex_].interstitial;
}

host::AdRequest BannerInterstitialAds::keyedRequest() const {
  host::AdRequest request;
  request.addKeyword(configuration().keyword);
  return request;
}

void BannerInterstitialAds::LoadBannerAd() {
  adoptConfiguration();
  CreateBannerView();
  ListenToBannerEvents();
  const host::AdRequest request = keyedRequest();
  log().info("Loading banner Ad !!");
  network().load(bannerView, request);
}

void BannerInterstitialAds::CreateBannerView() {
  if (bannerView) DestroyBannerAd();
  bannerView = network().createBannerView(bannerId, host::AdSize::Standard, host::AdPosition::Bottom);
}

void BannerInterstitialAds::ListenToBannerEvents() {
  host::BannerEvents events;
  events.loaded = whileAlive(*this, &BannerInterstitialAds::onBannerLoaded);
  events.failedToLoad = whileAlive(*this, &BannerInterstitialAds::onBannerFailedToLoad);
  events.paid = whileAlive(*this, &BannerInterstitialAds::onBannerPaid);
  events.impressionRecorded = whileAlive(*this, &BannerInterstitialAds::onBannerImpression);
  events.clicked = whileAlive(*this, &BannerInterstitialAds::onBannerClicked);
  events.fullScreenOpened = whileAlive(*this, &BannerInterstitialAds::onBannerOpened);
  events.fullScreenClosed = whileAlive(*this, &BannerInterstitialAds::onBannerClosed);
  network().subscribe(bannerView, std::move(events));
}

void BannerInterstitialAds::DestroyBannerAd() {
  adoptConfiguration();
  if (!bannerView) return;
  log().info("Destroying banner Ad");
  network().destroy(bannerView);
  bannerView = {};
}

void BannerInterstitialAds::LoadInterstitialAd() {
  adoptConfiguration();
  if (interstitialAd) {
    network().destroy(interstitialAd);
    interstitialAd = {};
  }
  log().info("Loading the interstitial ad.");
  network().loadInterstitial(interId, keyedRequest(), whileAlive(*this, &BannerInterstitialAds::onInterstitialLoaded));
}

void BannerInterstitialAds::onInterstitialLoaded(host::InterstitialAd ad, std::optional<host::LoadAdError> error) {
  if (!ad || error) {
    log().info("Interstitial ad failed to load" + (error ? error->text() : std::string()));
    return;
  }
  log().info("Interstitial ad loaded with response : " + responseText(network(), ad));
  interstitialAd = ad;
  InterstitialEvent(ad);
}

void BannerInterstitialAds::InterstitialEvent(host::InterstitialAd) {
  host::InterstitialEvents events;
  events.paid = whileAlive(*this, &BannerInterstitialAds::onInterstitialPaid);
  events.impressionRecorded = whileAlive(*this, &BannerInterstitialAds::onInterstitialImpression);
  events.clicked = whileAlive(*this, &BannerInterstitialAds::onInterstitialClicked);
  events.fullScreenOpened = whileAlive(*this, &BannerInterstitialAds::onInterstitialOpened);
  events.fullScreenClosed = whileAlive(*this, &BannerInterstitialAds::onInterstitialClosed);
  events.fullScreenFailedToOpen = whileAlive(*this, &BannerInterstitialAds::onInterstitialFailedToOpen);
  network().subscribe(interstitialAd, std::move(events));
}

void BannerInterstitialAds::ShowInterstitialAd() {
  adoptConfiguration();
  if (interstitialAd && network().canShow(interstitialAd)) {
    network().show(interstitialAd);
    return;
  }
  log().info("Interstitial ad not ready!!");
}

void BannerInterstitialAds::onBannerLoaded() {
  log().info("Banner view loaded an ad with response : " + responseText(network(), bannerView));
}
void BannerInterstitialAds::onBannerFailedToLoad(const host::LoadAdError& error) {
  log().error("Banner view failed to load an ad with error : " + error.text());
}
void BannerInterstitialAds::onBannerPaid(const host::AdValue& value) { log().info(paidText("Banner view", value)); }
void BannerInterstitialAds::onBannerImpression() { log().info("Banner view recorded an impression."); }
void BannerInterstitialAds::onBannerClicked() { log().info("Banner view was clicked."); }
void BannerInterstitialAds::onBannerOpened() { log().info("Banner view full screen content opened."); }
void BannerInterstitialAds::onBannerClosed() { log().info("Banner view full screen content closed."); }

void BannerInterstitialAds::onInterstitialPaid(const host::AdValue& value) {
  log().info(paidText("Interstitial ad", value));
}
void BannerInterstitialAds::onInterstitialImpression() { log().info("Interstitial ad recorded an impression."); }
void BannerInterstitialAds::onInterstitialClicked() { log().info("Interstitial ad was clicked."); }
void BannerInterstitialAds::onInterstitialOpened() { log().info("Interstitial ad full screen content opened."); }
void BannerInterstitialAds::onInterstitialClosed() { log().info("Interstitial ad full screen content closed."); }
void BannerInterstitialAds::onInterstitialFailedToOpen(const host::AdError& error) {
  log().error("Interstitial ad failed to open full screen content with error : " + error.text());
}

void MobileAdsScript::onFirstFrame() {
  adoptConfiguration();
  ShowPoints();
  // Process-wide, and on for good: the ad managers rely on it too.
  network().setMainThreadEvents(true);
  network().initialize(whileAlive(*this, &MobileAdsScript::onInitialized));
}

void MobileAdsScript::ShowPoints() {
  // An unassigned label is left alone so that the rest of the step still runs.
  if (host::Text* label = totalPointsTxt.get()) label->text = std::to_string(prefs().getInt(kTotalPointsKey, 0));
}

void MobileAdsScript::GrantPoints(int32_t points) {
  prefs().setInt(kTotalPointsKey, host::wrapAdd(prefs().getInt(kTotalPointsKey, 0), points));
  ShowPoints();
}

void MobileAdsScript::onInitialized(const host::InitializationStatus&) { log().info("Ads Initialized !!"); }

}  // namespace ads
