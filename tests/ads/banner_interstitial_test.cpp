// The banner-and-interstitial scripts: each variant's units and command
// names, the event lines, variant 1's points total and first frame.
#include <climits>

#include "ads/banner_interstitial_ads.h"
#include "ads_fixture.h"
#include "scenario/kinds/ad_scenario.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Variant {
  size_t number;
  std::string cls;
  std::string suffix;
  std::string command(const char* base) const { return base + suffix; }
};

std::vector<Variant> allVariants(size_t from = 1) {
  std::vector<Variant> out;
  for (size_t n = from; n <= host::kAdVariantCount; ++n)
    out.push_back({n, ads::kBannerInterstitialClasses[n - 1].className, ads::kBannerInterstitialClasses[n - 1].suffix});
  return out;
}

class BannerInterstitial : public AdsFixture {
 public:
  // Starts the variant and runs its first frame and the frame after (when
  // variant 1's initialization completes).
  void begin(const Variant& v, const std::string& labelText = "untouched") {
    startScript(v.cls, labelText);
    frames(2);
    lines();
    journal();
  }
  ads::BannerInterstitialAds& ads() { return script<ads::BannerInterstitialAds>("Ads"); }
  const Variant first = allVariants()[0];
};

TEST_F(BannerInterstitial, EachVariantLoadsItsBannerWithTheKeywordAndLogsItsEvents) {
  for (const Variant& v : allVariants()) {
    SCOPED_TRACE(v.cls);
    begin(v);
    run(v.cls, v.command("LoadBannerAd"));
    EXPECT_THAT(lines(), ElementsAre("info: Loading banner Ad !!"));
    EXPECT_THAT(asked(), ElementsAre("asked createBannerView #1 " + q(bannerUnit(v.number)) + " standard bottom",
                                     "asked subscribe banner #1",
                                     "asked load banner #1 " + q(bannerUnit(v.number)) + " [" + q(kKeyword) + "]"));
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Banner view loaded an ad with response : " + responseOf(bannerUnit(v.number))));
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Banner view recorded an impression."));
    for (const char* event : {"clicked", "opened", "closed"})
      EXPECT_EQ(engine::applyAdStep(*network, {{"ad", event}, {"format", "banner"}}), "");
    engine::applyAdStep(*network, {{"ad", "paid"}, {"format", "banner"}, {"value", 1500}, {"currency", "EUR"}});
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Banner view was clicked.", "info: Banner view full screen content opened.",
                                     "info: Banner view full screen content closed.", "info: Banner view paid 1500 EUR."));
  }
}

TEST_F(BannerInterstitial, EachVariantLoadsAndShowsItsInterstitialAndLogsItsEvents) {
  for (const Variant& v : allVariants()) {
    SCOPED_TRACE(v.cls);
    settings.units[interstitialUnit(v.number)].paid = host::AdValue{1500, "EUR"};
    begin(v);
    run(v.cls, v.command("LoadInterstitialAd"));
    EXPECT_THAT(lines(), ElementsAre("info: Loading the interstitial ad."));
    EXPECT_THAT(asked(), ElementsAre("asked load interstitial " + q(interstitialUnit(v.number)) + " [" + q(kKeyword) + "]"));
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad loaded with response : " + responseOf(interstitialUnit(v.number))));
    const host::InterstitialAd held = ads().interstitialAd;
    ASSERT_TRUE(held);
    EXPECT_THAT(asked(), ElementsAre("asked responseInfo interstitial #1 -> " + q(responseOf(interstitialUnit(v.number))),
                                     "asked subscribe interstitial #1"));
    run(v.cls, v.command("ShowInterstitialAd"));
    EXPECT_THAT(lines(), IsEmpty());
    frames(2);
    EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad full screen content opened.",
                                     "info: Interstitial ad recorded an impression.", "info: Interstitial ad paid 1500 EUR.",
                                     "info: Interstitial ad full screen content closed."));
    EXPECT_EQ(ads().interstitialAd, held) << "it stays held after it was shown and closed";
    engine::applyAdStep(*network, {{"ad", "clicked"}, {"format", "interstitial"}});
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad was clicked."));
  }
}

TEST_F(BannerInterstitial, LoadingAnInterstitialWhileOneIsHeldDestroysItFirstInEveryVariant) {
  for (const Variant& v : allVariants()) {
    SCOPED_TRACE(v.cls);
    begin(v);
    run(v.cls, v.command("LoadInterstitialAd"));
    frames(1);
    asked();
    run(v.cls, v.command("LoadInterstitialAd"));
    EXPECT_THAT(asked(), ElementsAre("asked destroy interstitial #1",
                                     "asked load interstitial " + q(interstitialUnit(v.number)) + " [" + q(kKeyword) + "]"));
    EXPECT_FALSE(ads().interstitialAd);
    lines();
    run(v.cls, v.command("ShowInterstitialAd"));
    EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad not ready!!"));
  }
}

TEST_F(BannerInterstitial, VariantsTwoToEightLeaveTheLabelAndTheNetworkAlone) {
  for (const Variant& v : allVariants(2)) {
    SCOPED_TRACE(v.cls);
    startScript(v.cls, "untouched");
    frames(3);
    EXPECT_EQ(label(), "untouched");
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_EQ(network->initializeCalls(), 0);
    EXPECT_FALSE(network->mainThreadEvents());
  }
}

TEST_F(BannerInterstitial, VariantOneShowsThePointsSwitchesTheOptionOnAndInitializes) {
  startScript("MobileAdsScript", "untouched");
  frames(1);
  EXPECT_EQ(label(), "0") << "no stored total reads as 0";
  EXPECT_THAT(journal(), ElementsAre("asked setMainThreadEvents true", "asked initialize"));
  EXPECT_TRUE(network->requests().empty()) << "the first frame loads no ad";
  EXPECT_THAT(lines(), IsEmpty());
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: Ads Initialized !!"));

  prefs.setInt(ads::kTotalPointsKey, 12);
  startScript("MobileAdsScript");
  frames(1);
  EXPECT_EQ(label(), "12");
}

TEST_F(BannerInterstitial, GrantPointsAddsToTheStoredTotalAndShowsIt) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t points;
    int32_t total;
  };
  const Case cases[] = {{12, 5, 17}, {12, -20, -8}, {std::nullopt, 7, 7}, {INT32_MAX, 1, INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    prefs.values.clear();
    if (c.stored) prefs.setInt(ads::kTotalPointsKey, *c.stored);
    begin(first);
    script<ads::MobileAdsScript>("Ads").GrantPoints(c.points);
    EXPECT_EQ(prefs.getInt(ads::kTotalPointsKey, -1), c.total);
    EXPECT_EQ(label(), std::to_string(c.total));
  }
}

TEST_F(BannerInterstitial, AnUnassignedLabelDoesNotStopTheFirstFrame) {
  startWithAds({scene("Ads", {object("Ads", {component("MobileAdsScript")})})});
  frames(2);
  EXPECT_TRUE(network->mainThreadEvents());
  EXPECT_THAT(lines(), ElementsAre("info: Ads Initialized !!"));
}

TEST_F(BannerInterstitial, TheOptionStaysOnForLaterScenesAndManagers) {
  startWithAds({adScene("MobileAdsScript"), adScene("AdManager1", "", "Managed")});
  frames(1);
  world->scene().load(1);
  frames(3);
  EXPECT_TRUE(network->mainThreadEvents());
  EXPECT_EQ(network->initializeCalls(), 2);
}

TEST_F(BannerInterstitial, TwoBannerLoadsInARowKeepOnlyTheSecondView) {
  begin(first);
  run(first.cls, "LoadBannerAd");
  run(first.cls, "LoadBannerAd");
  EXPECT_THAT(lines(), ElementsAre("info: Loading banner Ad !!", "info: Destroying banner Ad", "info: Loading banner Ad !!"));
  EXPECT_EQ(network->liveCount(engine::AdFormat::Banner), 1);
  EXPECT_EQ(ads().bannerView.id, 2u);
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: Banner view loaded an ad with response : " + responseOf(bannerUnit(1))))
      << "the first view's load ends in silence";
}

TEST_F(BannerInterstitial, DestroyBannerAdWithoutAViewDoesNothing) {
  begin(first);
  run(first.cls, "DestroyBannerAd");
  EXPECT_THAT(lines(), IsEmpty());
  EXPECT_THAT(asked(), IsEmpty());
  run(first.cls, "LoadBannerAd");
  run(first.cls, "DestroyBannerAd");
  run(first.cls, "DestroyBannerAd");
  EXPECT_THAT(lines(), ElementsAre("info: Loading banner Ad !!", "info: Destroying banner Ad"));
  EXPECT_FALSE(network->bannerShowing());
}

TEST_F(BannerInterstitial, ShowingBeforeAnyLoadIsNotReady) {
  begin(first);
  run(first.cls, "ShowInterstitialAd");
  EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad not ready!!"));
  EXPECT_TRUE(network->shows().empty());
}

TEST_F(BannerInterstitial, FailuresAreLoggedInTheScriptsOwnWordsAndLevels) {
  const Variant v = allVariants()[5];
  begin(v);
  network->forceNextLoad(engine::AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::failed("No fill."));
  network->forceNextLoad(engine::AdFormat::Banner, std::nullopt, engine::ForcedLoad::failed("Too small."));
  run(v.cls, v.command("LoadInterstitialAd"));
  run(v.cls, v.command("LoadBannerAd"));
  lines();
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad failed to loadNo fill.",
                                   "error: Banner view failed to load an ad with error : Too small."));
  EXPECT_FALSE(ads().interstitialAd);
  EXPECT_TRUE(ads().bannerView) << "a failed banner stays held";
  frames(2);
  EXPECT_THAT(lines(), IsEmpty()) << "no retry";
}

TEST_F(BannerInterstitial, AnInterstitialThatFailsToOpenIsKept) {
  begin(first);
  run(first.cls, "LoadInterstitialAd");
  frames(1);
  engine::applyAdStep(*network, {{"ad", "nextShow"}, {"format", "interstitial"}, {"outcome", "failToOpen"}, {"error", "No screen."}});
  lines();
  run(first.cls, "ShowInterstitialAd");
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("error: Interstitial ad failed to open full screen content with error : No screen."));
  EXPECT_TRUE(ads().interstitialAd);
}

TEST_F(BannerInterstitial, EventsAfterTheScriptIsGoneReachNobody) {
  startWithAds({adScene("MobileAdscript2"), scene("Empty", {object("Nothing")})});
  frames(1);
  run("MobileAdscript2", "LoadBannerAd2");
  run("MobileAdscript2", "LoadInterstitialAd2");
  frames(1);
  world->scene().load(1);
  frames(1);
  lines();
  EXPECT_EQ(engine::applyAdStep(*network, {{"ad", "clicked"}, {"format", "banner"}}), "") << "the view was left alive";
  EXPECT_EQ(engine::applyAdStep(*network, {{"ad", "clicked"}, {"format", "interstitial"}}), "");
  frames(2);
  EXPECT_THAT(lines(), IsEmpty());
}

}  // namespace
}  // namespace adstest
