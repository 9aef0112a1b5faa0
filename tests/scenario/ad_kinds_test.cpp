// Ad steps and the `ads` check: what is accepted, what each step does to
// the network, and how a check that does not hold reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/kinds/ad_scenario.h"
#include "engine/ad_network/test_settings.h"

namespace adstest {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Validates one step as if it were the third of "s.json" and flattens each diagnostic to "WHERE:
// WHAT". The file name is checked here, so the tests compare only place and text.
std::vector<std::string> stepProblems(const json& step) {
  std::vector<std::string> out;
  for (const auto& d : engine::validateAdStep(step, "s.json", "steps[2]")) {
    EXPECT_EQ(d.file, "s.json");
    out.push_back(d.where + ": " + d.what);
  }
  return out;
}

TEST(AdSteps, WellFormedStepsAreAccepted) {
  const json good[] = {
      {{"ad", "fill"}, {"format", "banner"}},
      {{"ad", "fail"}, {"format", "interstitial"}, {"unit", "a/1"}, {"error", "No fill."}, {"loadFrames", 3}},
      {{"ad", "fill"}, {"format", "rewarded"}, {"response", "r"}, {"paid", {{"value", 1}, {"currency", "EUR"}}},
       {"reward", {{"type", "coins"}, {"amount", 10}}}},
      {{"ad", "nextShow"}, {"format", "rewarded"}, {"outcome", "failToOpen"}, {"error", "e"}},
      {{"ad", "nextShow"}, {"format", "interstitial"}, {"outcome", "stayOpen"}},
      {{"ad", "paid"}, {"format", "banner"}, {"value", 1500}, {"currency", "EUR"}},
      {{"ad", "clicked"}, {"format", "banner"}, {"frames", 2}},
      {{"ad", "failedToOpen"}, {"format", "interstitial"}, {"error", "e"}},
      {{"ad", "reward"}, {"format", "rewarded"}, {"type", "coins"}, {"amount", 2.5}},
      {{"ad", "closed"}, {"format", "rewarded"}, {"unit", "x/2"}},
  };
  // Each step must give no problem at all; the dump names the one that does.
  for (const json& step : good) EXPECT_THAT(stepProblems(step), IsEmpty()) << step.dump();
}

// Only the first problem is compared, and only as a substring, so a case may raise further ones
// after it. A change in the order in which members are validated can therefore break a case.
TEST(AdSteps, MistakesAreReportedAtTheirMember) {
  struct Case {
    json step;
    std::string problem;  // a part of "WHERE: WHAT"
  };
  // A wrong or missing value is reported at its member, such as `steps[2].unit`, while an unknown
  // member is reported at the step itself, `steps[2]`.
  const Case cases[] = {
      {{{"ad", "explode"}, {"format", "banner"}}, "steps[2].ad: expects \"fill\", \"fail\", \"nextShow\" or an event"},
      {{{"ad", "fill"}}, "steps[2].format: expects \"banner\", \"interstitial\" or \"rewarded\""},
      {{{"ad", "fill"}, {"format", "video"}}, "steps[2].format"},
      {{{"ad", "fill"}, {"format", "banner"}, {"unit", ""}}, "steps[2].unit: expects a non-empty unit id"},
      {{{"ad", "fill"}, {"format", "banner"}, {"error", "x"}}, "steps[2]: unknown member `error` for an \"fill\" step"},
      {{{"ad", "fail"}, {"format", "banner"}, {"loadFrames", 0}}, "steps[2].loadFrames: expects a whole number from 1"},
      {{{"ad", "fill"}, {"format", "banner"}, {"reward", {{"type", "c"}, {"amount", 1}}}}, "steps[2].reward: only rewarded"},
      {{{"ad", "fill"}, {"format", "banner"}, {"paid", {{"value", 1}}}}, "steps[2].paid: expects"},
      {{{"ad", "nextShow"}, {"format", "banner"}, {"outcome", "close"}}, "steps[2].format: `nextShow` is for"},
      {{{"ad", "nextShow"}, {"format", "interstitial"}}, "steps[2].outcome: expects \"close\""},
      {{{"ad", "nextShow"}, {"format", "interstitial"}, {"outcome", "close"}, {"error", "e"}},
       "steps[2].error: only a \"failToOpen\" outcome"},
      {{{"ad", "paid"}, {"format", "banner"}, {"currency", "EUR"}}, "steps[2].value: expects a whole number"},
      {{{"ad", "paid"}, {"format", "banner"}, {"value", 3}}, "steps[2].currency"},
      {{{"ad", "failedToOpen"}, {"format", "banner"}, {"error", "e"}}, "steps[2].ad: a banner has no failedToOpen event"},
      {{{"ad", "failedToOpen"}, {"format", "interstitial"}}, "steps[2].error: expects the ad error's text"},
      {{{"ad", "reward"}, {"format", "interstitial"}, {"type", "c"}, {"amount", 1}}, "steps[2].ad: only rewarded ads reward"},
      {{{"ad", "reward"}, {"format", "rewarded"}, {"type", "c"}}, "steps[2].amount: expects a number"},
      {{{"ad", 3}}, "steps[2]: an ad step is an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.dump());
    const auto problems = stepProblems(c.step);
    // Stops the test before `problems[0]` would read from an empty vector.
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
  }
}

class AdStepEffects : public ::testing::Test {
 public:
  // GoogleTest builds the fixture anew for each test, so queued steps, live ads and recorded
  // requests do not carry over.
  engine::SimulatedAdNetwork net{testAdSettings()};
};

// The `fail` step names only the format and the `fill` step names unit 2. Unit 2 takes its own
// step although the format's was queued first, which leaves the failure for unit 1.
TEST_F(AdStepEffects, LoadStepsDecideTheNextLoadOfTheFormatOrUnit) {
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "fail"}, {"format", "interstitial"}, {"error", "Forced."}}), "");
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "fill"}, {"format", "interstitial"}, {"unit", interstitialUnit(2)},
                                      {"response", "forced"}, {"loadFrames", 2}}),
            "");
  std::vector<std::string> outcomes;
  // A load ends with either an ad or an error. The error is read only when the ad handle is empty,
  // so one list records both outcomes in the order they arrive.
  const auto note = [&](host::InterstitialAd ad, std::optional<host::LoadAdError> e) {
    outcomes.push_back(ad ? net.responseInfo(ad)->text() : e->text());
  };
  // Unit 2 is loaded first but asked for two load frames, so the first delivery brings only unit
  // 1's "Forced." and the second adds unit 2's "forced".
  net.loadInterstitial(interstitialUnit(2), {}, note);
  net.loadInterstitial(interstitialUnit(1), {}, note);
  net.deliverPending();
  EXPECT_THAT(outcomes, ElementsAre("Forced."));
  net.deliverPending();
  EXPECT_THAT(outcomes, ElementsAre("Forced.", "forced"));
}

// Applying an event step only queues it: nothing is heard until `deliverPending`, which then
// raises the events in the order of the steps.
TEST_F(AdStepEffects, EventStepsReachTheNewestLiveAdAtTheNextDelivery) {
  const host::BannerView view = net.createBannerView(bannerUnit(1), host::AdSize::Standard, host::AdPosition::Bottom);
  std::vector<std::string> heard;
  host::BannerEvents e;
  // Joins value and currency, so the step with 1500 and EUR is heard as "1500EUR".
  e.paid = [&](const host::AdValue& v) { heard.push_back(std::to_string(v.value) + v.currencyCode); };
  e.clicked = [&] { heard.push_back("clicked"); };
  net.subscribe(view, e);
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "paid"}, {"format", "banner"}, {"value", 1500}, {"currency", "EUR"}}), "");
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "clicked"}, {"format", "banner"}}), "");
  EXPECT_THAT(heard, IsEmpty());
  net.deliverPending();
  EXPECT_THAT(heard, ElementsAre("1500EUR", "clicked"));
}

// `applyAdStep` returns an empty string when the step was applied and otherwise a sentence for the
// report. The unit appears in it only when the step named one, and a malformed step is answered
// with text as well.
TEST_F(AdStepEffects, AnEventWithNoLiveAdSaysSo) {
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "clicked"}, {"format", "interstitial"}}),
            "expected a live interstitial ad to raise `clicked` on, found none");
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "impression"}, {"format", "banner"}, {"unit", "u/1"}}),
            "expected a live banner ad of unit \"u/1\" to raise `impression` on, found none");
  EXPECT_EQ(engine::applyAdStep(net, {{"ad", "boom"}}), "the ad step is not well formed");
}

// With `stayOpen` the shown ad neither rewards nor closes by itself, so the scenario has to end it
// with its own `reward` and `closed` steps.
TEST_F(AdStepEffects, NextShowStepsDecideTheNextShow) {
  host::RewardedAd ad;
  net.loadRewarded(kRewardedUnit, {}, [&](host::RewardedAd a, auto) { ad = a; });
  net.deliverPending();
  engine::applyAdStep(net, {{"ad", "nextShow"}, {"format", "rewarded"}, {"outcome", "stayOpen"}});
  bool rewarded = false;
  net.show(ad, [&](const host::Reward&) { rewarded = true; });
  // Several deliveries, to show that the ad stays open over time and not just until the next one.
  for (int i = 0; i < 3; ++i) net.deliverPending();
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Rewarded);
  engine::applyAdStep(net, {{"ad", "reward"}, {"format", "rewarded"}, {"type", "coins"}, {"amount", 10}});
  engine::applyAdStep(net, {{"ad", "closed"}, {"format", "rewarded"}});
  // One delivery carries both queued events: the reward callback runs and the full-screen ad is
  // gone.
  net.deliverPending();
  EXPECT_TRUE(rewarded);
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);
}

TEST(AdCheck, MistakesInTheCheckAreReported) {
  // Gives the first diagnostic as "WHERE: WHAT", or an empty string when the check is well formed.
  const auto problem = [](const json& v) {
    const auto d = engine::validateAdCheck(v, "s.json", "steps[1].expect.ads");
    return d.empty() ? std::string() : d[0].where + ": " + d[0].what;
  };
  // Uses each member the check knows in one valid value. `fullScreen` may be null, for no ad open,
  // and `live` may list just some of the formats.
  EXPECT_EQ(problem({{"requests", json::array({{{"format", "banner"}, {"unit", "u/1"}, {"keywords", {"k"}}}})},
                     {"shows", json::array()},
                     {"mainThreadOption", true},
                     {"bannerShowing", false},
                     {"initialized", true},
                     {"initializeCalls", 2},
                     {"fullScreen", nullptr},
                     {"live", {{"banner", 1}}}}),
            "");
  EXPECT_THAT(problem({{"requests", json::array({{{"format", "video"}}})}}), HasSubstr("steps[1].expect.ads.requests"));
  EXPECT_THAT(problem({{"requests", json::array({{{"size", 3}}})}}), HasSubstr("any members left out"));
  EXPECT_THAT(problem({{"mainThreadOption", 1}}), HasSubstr("ads.mainThreadOption: expects true or false"));
  // A banner is a known format but is refused here, since it does not open full screen.
  EXPECT_THAT(problem({{"fullScreen", "banner"}}), HasSubstr("ads.fullScreen"));
  EXPECT_THAT(problem({{"live", {{"video", 1}}}}), HasSubstr("ads.live"));
  EXPECT_THAT(problem({{"shown", true}}), HasSubstr("steps[1].expect.ads: unknown advertising check `shown`"));
  EXPECT_THAT(problem(json::array()), HasSubstr("expects an object"));
}

// Builds one known state, a loaded banner with a keyword and a loaded interstitial, then holds a
// true and a false set of expectations against it.
TEST_F(AdStepEffects, ChecksPassWhenTheyHoldAndSayWhatWasFoundWhenNot) {
  net.setMainThreadEvents(true);
  const host::BannerView view = net.createBannerView(bannerUnit(1), host::AdSize::Standard, host::AdPosition::Bottom);
  host::AdRequest keyed;
  keyed.addKeyword("k");
  net.load(view, keyed);
  net.loadInterstitial(interstitialUnit(1), {}, {});
  net.deliverPending();

  // A request is compared only on the members it lists: the first gives format, unit and keywords,
  // the second just the format. Number and order must still match the loads made above.
  const json holds = {{"requests", json::array({{{"format", "banner"}, {"unit", bannerUnit(1)}, {"keywords", {"k"}}},
                                                {{"format", "interstitial"}}})},
                      {"shows", json::array()},
                      {"mainThreadOption", true},
                      {"bannerShowing", true},
                      {"initialized", false},
                      {"initializeCalls", 0},
                      {"fullScreen", nullptr},
                      {"live", {{"banner", 1}, {"interstitial", 1}, {"rewarded", 0}}}};
  EXPECT_THAT(engine::checkAds(net, holds), IsEmpty());

  // Each of the four members is wrong in its own way, so each must add one failure of its own.
  const auto failures = engine::checkAds(net, {{"requests", json::array({{{"format", "rewarded"}}})},
                                               {"bannerShowing", false},
                                               {"live", {{"interstitial", 2}}},
                                               {"fullScreen", "interstitial"}});
  // The failures come in the sorted key order of a `json` object, not in the order written above:
  // `requests` is written first but reported last. The size is asserted first because the lines
  // below index into the vector.
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_EQ(failures[0], "bannerShowing: expected false, found true");
  EXPECT_EQ(failures[1], "fullScreen: expected \"interstitial\", found null");
  EXPECT_EQ(failures[2], "live.interstitial: expected 2, found 1");
  // Checked only in part, because the text goes on with the remaining members of both requests
  // that were found.
  EXPECT_THAT(failures[3], HasSubstr("requests: expected 1 [{\"format\":\"rewarded\"}], found 2 [{\"format\":\"banner\""));
}

}  // namespace
}  // namespace adstest
