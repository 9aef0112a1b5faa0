// The ad managers: first-frame requests per variant, the banner commands,
// loading and showing interstitials and rewarded ads, and their failures.
#include "ads/ad_manager.h"
#include "ads_fixture.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdManagers : public AdsFixture {
 public:
  // Starts AdManager1 and runs its first frame and the frame that delivers its loads.
  void startLoaded(const char* cls = "AdManager1") {
    startScript(cls);
    frames(2);
    lines();
    journal();
  }
  ads::AdManager& manager() { return script<ads::AdManager>("Ads"); }
};

TEST_F(AdManagers, EachVariantRequestsItsOwnUnitsOnItsFirstFrame) {
  for (size_t v = 1; v <= host::kAdVariantCount; ++v) {
    const std::string cls = ads::kAdManagerClasses[v - 1];
    SCOPED_TRACE(cls);
    startScript(cls);
    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Creating banner view", "info: Creating interstitial view",
                                     "info: Loading the interstitial ad.", "info: Loading the rewarded ad."));
    EXPECT_THAT(asked(), ElementsAre("asked initialize", "asked createBannerView #1 " + q(bannerUnit(v)) + " standard bottom",
                                     "asked load interstitial " + q(interstitialUnit(v)) + " []",
                                     "asked load rewarded " + q(kRewardedUnit) + " []"));
    EXPECT_FALSE(network->bannerShowing()) << "the view is made without an ad";
    EXPECT_FALSE(network->mainThreadEvents()) << "a manager leaves the option alone";
    EXPECT_EQ(script<ads::AdManager>("Ads").appId, settings.app.appId);

    frames(1);
    EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad loaded with response : " + responseOf(interstitialUnit(v)),
                                     "info: Rewarded ad loaded with response : " + responseOf(kRewardedUnit)));
    EXPECT_TRUE(script<ads::AdManager>("Ads")._interstitialAd);
    EXPECT_TRUE(script<ads::AdManager>("Ads")._rewardedAd);
    EXPECT_FALSE(script<ads::AdManager>("Ads").interstitial);
  }
}

TEST_F(AdManagers, AnAppIdFromTheSceneIsKept) {
  startWithAds({scene("Ads", {object("Ads", {component("AdManager3", {{"appId", "scene-1~1111111111"}})})})});
  EXPECT_EQ(manager().appId, "scene-1~1111111111");
}

TEST_F(AdManagers, LoadAdLoadsIntoTheFirstFrameViewWithoutKeywords) {
  startLoaded("AdManager4");
  run("AdManager4", "LoadAd");
  EXPECT_THAT(lines(), ElementsAre("info: Loading banner ad."));
  EXPECT_THAT(asked(), ElementsAre("asked load banner #1 " + q(bannerUnit(4)) + " []"));
  frames(1);
  EXPECT_TRUE(network->bannerShowing());
  run("AdManager4", "LoadAd");
  EXPECT_THAT(lines(), ElementsAre("info: Loading banner ad.")) << "any number of times into the same view";
}

TEST_F(AdManagers, LoadAdAfterDestroyAdMakesAViewWithTheCommandUnit) {
  startLoaded();
  run("AdManager1", "DestroyAd");
  EXPECT_THAT(lines(), ElementsAre("info: Destroying banner view."));
  EXPECT_FALSE(manager()._bannerView);
  run("AdManager1", "LoadAd");
  EXPECT_THAT(lines(), ElementsAre("info: Creating banner view", "info: Loading banner ad."));
  EXPECT_THAT(asked(), ElementsAre("asked destroy banner #1", "asked createBannerView #4 " + q(kCommandUnit) + " standard bottom",
                                   "asked load banner #4 " + q(kCommandUnit) + " []"));
}

TEST_F(AdManagers, DestroyAdTwiceWritesNothingTheSecondTime) {
  startLoaded();
  run("AdManager1", "DestroyAd");
  lines();
  asked();
  run("AdManager1", "DestroyAd");
  EXPECT_THAT(lines(), IsEmpty());
  EXPECT_THAT(asked(), IsEmpty());
}

TEST_F(AdManagers, ShowingBeforeTheFirstLoadCompletesIsNotReady) {
  startScript("AdManager2");
  frames(1);
  lines();
  run("AdManager2", "ShowInterstitialAd");
  run("AdManager2", "ShowRewardedAd");
  EXPECT_THAT(lines(), ElementsAre("error: Interstitial ad is not ready yet.")) << "the rewarded show is silent";
  EXPECT_TRUE(network->shows().empty());
}

TEST_F(AdManagers, ShowingAHeldInterstitialShowsItOnce) {
  startLoaded();
  const host::InterstitialAd held = manager()._interstitialAd;
  run("AdManager1", "ShowInterstitialAd");
  EXPECT_THAT(lines(), ElementsAre("info: Showing interstitial ad."));
  frames(2);
  EXPECT_EQ(manager()._interstitialAd, held) << "showing does not clear the field";
  run("AdManager1", "ShowInterstitialAd");
  EXPECT_THAT(lines(), ElementsAre("error: Interstitial ad is not ready yet.")) << "the network shows an ad once";
  EXPECT_EQ(network->shows().size(), 1u);
}

TEST_F(AdManagers, LoadingWhileAnAdIsHeldDestroysItFirst) {
  startLoaded();
  const host::InterstitialAd oldInterstitial = manager()._interstitialAd;
  const host::RewardedAd oldRewarded = manager()._rewardedAd;
  run("AdManager1", "LoadInterstitialAd");
  run("AdManager1", "LoadRewardedAd");
  EXPECT_THAT(lines(), ElementsAre("info: Loading the interstitial ad.", "info: Loading the rewarded ad."));
  EXPECT_THAT(asked(), ElementsAre("asked destroy interstitial #" + std::to_string(oldInterstitial.id),
                                   "asked load interstitial " + q(kCommandUnit) + " []",
                                   "asked destroy rewarded #" + std::to_string(oldRewarded.id),
                                   "asked load rewarded " + q(kCommandUnit) + " []"));
  EXPECT_FALSE(manager()._interstitialAd);
  run("AdManager1", "ShowInterstitialAd");
  EXPECT_THAT(lines(), ElementsAre("error: Interstitial ad is not ready yet."));
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: Interstitial ad loaded with response : " + responseOf(kCommandUnit),
                                   "info: Rewarded ad loaded with response : " + responseOf(kCommandUnit)));
  run("AdManager1", "ShowInterstitialAd");
  EXPECT_THAT(lines(), ElementsAre("info: Showing interstitial ad."));
}

TEST_F(AdManagers, EachCompletionReplacesTheHeldAdWithoutDestroyingIt) {
  startLoaded();
  run("AdManager1", "LoadInterstitialAd");
  run("AdManager1", "LoadInterstitialAd");  // nothing held yet: nothing destroyed
  frames(1);
  EXPECT_EQ(network->liveCount(engine::AdFormat::Interstitial), 2);
  EXPECT_EQ(manager()._interstitialAd.id, 5u) << "the later of #4 and #5";
}

TEST_F(AdManagers, FailedLoadsWriteTheManagersErrorLines) {
  startScript("AdManager5");
  network->forceNextLoad(engine::AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::failed("No fill."));
  network->forceNextLoad(engine::AdFormat::Rewarded, std::nullopt, engine::ForcedLoad::failed("Quota."));
  frames(2);
  const auto log = lines();
  EXPECT_THAT(std::vector(log.end() - 2, log.end()),
              ElementsAre("error: interstitial ad failed to load an ad with error : No fill.",
                          "error: Rewarded ad failed to load an ad with error : Quota."));
  EXPECT_FALSE(manager()._interstitialAd);
  EXPECT_FALSE(manager()._rewardedAd);
  frames(3);
  EXPECT_THAT(lines(), IsEmpty()) << "no retry";
}

TEST_F(AdManagers, AnEmptyCommandUnitMakesTheCommandLoadsFail) {
  settings.app.commandUnit = "";
  startLoaded();
  run("AdManager1", "LoadInterstitialAd");
  run("AdManager1", "DestroyAd");
  run("AdManager1", "LoadAd");
  journal();
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: Loading the interstitial ad.", "info: Destroying banner view.",
                                   "info: Creating banner view", "info: Loading banner ad.",
                                   "error: interstitial ad failed to load an ad with error : The ad unit id is empty."));
  EXPECT_THAT(journal(), ElementsAre("delivered interstitial failedToLoad \"\" \"The ad unit id is empty.\"",
                                     "delivered banner #4 failedToLoad \"The ad unit id is empty.\""));
}

TEST_F(AdManagers, ALoadWithNoResponseInformationEndsTheLineThere) {
  settings.units[interstitialUnit(1)].response.reset();
  startScript("AdManager1");
  frames(2);
  EXPECT_EQ(lines()[4], "info: Interstitial ad loaded with response : ");
}

TEST_F(AdManagers, TheRewardIsLoggedWithTheAmountsShortestText) {
  const std::pair<double, const char*> amounts[] = {{10, "10"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3, "-3"}, {1e21, "1e+21"}};
  for (auto [amount, text] : amounts) {
    SCOPED_TRACE(text);
    settings.units[kRewardedUnit].reward = {"coins", amount};
    startLoaded();
    run("AdManager1", "ShowRewardedAd");
    EXPECT_THAT(lines(), IsEmpty());
    frames(2);
    EXPECT_THAT(lines(), ElementsAre(std::string("info: Rewarded ad rewarded the user. Type: coins, amount: ") + text + "."));
    EXPECT_TRUE(prefs.values.empty()) << "the reward grants nothing";
    frames(2);
    EXPECT_THAT(asked(), ElementsAre("asked canShow rewarded #3 -> true", "asked show rewarded #3")) << "no new load";
  }
}

TEST_F(AdManagers, ShowRewardedWithoutAnAdDoesNothing) {
  settings.units[kRewardedUnit].fill = false;
  startLoaded();
  run("AdManager1", "ShowRewardedAd");
  EXPECT_THAT(lines(), IsEmpty());
  EXPECT_THAT(asked(), IsEmpty());
}

TEST_F(AdManagers, EveryNewManagerInitializesAndRequestsAgain) {
  startWithAds({adScene("AdManager1", "", "First"), adScene("AdManager2", "", "Second")});
  frames(1);
  world->scene().load(1);
  frames(2);
  EXPECT_EQ(network->initializeCalls(), 2);
  EXPECT_EQ(network->liveCount(engine::AdFormat::Banner), 2) << "the first scene's view was left, not destroyed";
  EXPECT_EQ(network->requests().size(), 4u);
}

TEST_F(AdManagers, ACompletionAfterTheManagerIsGoneReachesNobody) {
  settings.units[interstitialUnit(1)].loadFrames = 3;
  startWithAds({adScene("AdManager1", "", "First"), scene("Empty", {object("Nothing")})});
  frames(1);
  world->scene().load(1);
  frames(1);
  lines();
  frames(3);
  EXPECT_THAT(lines(), IsEmpty());
  EXPECT_EQ(network->liveCount(engine::AdFormat::Interstitial), 1) << "the network still delivered it";
}

}  // namespace
}  // namespace adstest
