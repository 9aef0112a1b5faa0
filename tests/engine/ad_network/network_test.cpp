// The simulated network: when callbacks arrive, how loads and shows end,
// what destroying stops, and what it records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ad_network/simulated_ad_network.h"
#include "engine/core/log.h"
#include "engine/ad_network/test_settings.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a simulated ad network by hand and checks what it hands back. Loads, shows and raised
// events are queued, and their callbacks wait for deliverPending(), so a test makes its requests,
// steps the deliveries and compares the results. Those come back through load callbacks, through
// handlers that write into events, and through the journal, which also keeps what was asked and
// what was dropped. Tests that need other settings build their own network, since net already
// exists when a test body starts.
class Network : public ::testing::Test {
 public:
  // Journal lines since the last call.
  std::vector<std::string> journal() {
    // Copies the tail that starts at mark_, then moves mark_ to the end, so a bare journal() call
    // in a test throws away the lines so far. With 5 lines at the last call and 8 now, it returns
    // the last 3.
    std::vector<std::string> out(net.journal().begin() + static_cast<std::ptrdiff_t>(mark_), net.journal().end());
    mark_ = net.journal().size();
    return out;
  }

  // Loads an interstitial and delivers until it completes.
  host::InterstitialAd loadedInterstitial(const std::string& unit) {
    host::InterstitialAd got;
    // The callback writes into a local through a reference, so it must run before this returns.
    // That holds for units whose load ends in one delivery; a unit with a longer loadFrames does
    // not fit this helper.
    net.loadInterstitial(unit, {}, [&got](host::InterstitialAd ad, std::optional<host::LoadAdError>) { got = ad; });
    // Also delivers whatever else is waiting in net, such as the steps of a show in progress.
    net.deliverPending();
    // A failed load is noted but does not stop the test, which then goes on with an empty ad.
    EXPECT_TRUE(got) << unit;
    return got;
  }
  // Same pattern for the one rewarded unit. A forcing queued beforehand applies to this load,
  // which is how a test gives the ad its own reward or paid value.
  host::RewardedAd loadedRewarded() {
    host::RewardedAd got;
    net.loadRewarded(kRewardedUnit, {}, [&got](host::RewardedAd ad, std::optional<host::LoadAdError>) { got = ad; });
    net.deliverPending();
    EXPECT_TRUE(got);
    return got;
  }

  // Interstitial handlers that note each event in `events`.
  host::InterstitialEvents noting() {
    // The handlers capture the fixture, not net, so the same set can be subscribed to a network
    // that a test builds for itself.
    host::InterstitialEvents e;
    e.paid = [this](const host::AdValue& v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    e.impressionRecorded = [this] { events.push_back("impression"); };
    e.clicked = [this] { events.push_back("clicked"); };
    e.fullScreenOpened = [this] { events.push_back("opened"); };
    e.fullScreenClosed = [this] { events.push_back("closed"); };
    e.fullScreenFailedToOpen = [this](const host::AdError& err) { events.push_back("failedToOpen " + err.text()); };
    return e;
  }

  // Must stay above net, as must errors: members are initialized in declaration order, and net is
  // constructed from both.
  engine::AdSettings settings = testAdSettings();
  engine::GameLog errors;
  engine::SimulatedAdNetwork net{settings, &errors};
  std::vector<std::string> events;

 private:
  size_t mark_ = 0;
};

TEST_F(Network, CallbacksArriveInALaterDeliveryNeverInsideTheCall) {
  bool initialized = false, loaded = false;
  net.initialize([&](const host::InitializationStatus& s) { initialized = s.ready; });
  net.loadInterstitial(interstitialUnit(1), {}, [&](host::InterstitialAd ad, auto) { loaded = bool(ad); });
  EXPECT_FALSE(initialized);
  EXPECT_FALSE(loaded);
  net.deliverPending();
  EXPECT_TRUE(initialized);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(net.initialized());
  EXPECT_EQ(net.initializeCalls(), 1);
}

// Runs the same load twice on one network, first with the 3 frames from the settings, then with a
// forcing of 5.
TEST_F(Network, ALoadTakesItsUnitsFramesAndAForcingCanChangeThem) {
  settings.units[interstitialUnit(2)].loadFrames = 3;
  engine::SimulatedAdNetwork slow(settings);
  for (int32_t forced : {0, 5}) {
    SCOPED_TRACE(forced);
    engine::ForcedLoad slower;
    slower.loadFrames = forced;
    // Zero stands for the round without a forcing, where the unit's own frames apply.
    if (forced) slow.forceNextLoad(engine::AdFormat::Interstitial, std::nullopt, slower);
    const int32_t expected = forced ? forced : 3;
    int deliveredAt = 0;
    slow.loadInterstitial(interstitialUnit(2), {}, [&](host::InterstitialAd, auto) { deliveredAt = int(slow.deliveries()); });
    // The count runs on across rounds, so the wait is measured from here. The second round starts
    // at 6 and its callback runs in delivery 11, which gives 5.
    const int64_t start = slow.deliveries();
    // Six deliveries cover the longer wait of 5. A callback that came later still would leave
    // deliveredAt at 0 and fail the check.
    for (int i = 0; i < 6; ++i) slow.deliverPending();
    EXPECT_EQ(deliveredAt - start, expected);
  }
}

// A delivery must not work through requests made while it runs, or a callback that reloads its ad
// could keep one delivery going without end.
TEST_F(Network, WhatACallbackAsksForWaitsForTheNextDelivery) {
  int secondAt = 0;
  net.loadInterstitial(interstitialUnit(1), {}, [&](host::InterstitialAd, auto) {
    net.loadInterstitial(interstitialUnit(1), {}, [&](host::InterstitialAd, auto) { secondAt = int(net.deliveries()); });
  });
  net.deliverPending();
  EXPECT_EQ(secondAt, 0);
  net.deliverPending();
  // The count already includes the delivery in progress, so a callback in the second delivery
  // reads 2.
  EXPECT_EQ(secondAt, 2);
}

// One row of the table below. configure edits the settings before the network is built, and force
// queues forcings on it before the load. Either may be empty, which the loop tests before calling.
struct LoadCase {
  const char* name;
  std::function<void(engine::AdSettings&)> configure;
  std::function<void(engine::SimulatedAdNetwork&)> force;
  std::string unit;
  bool fills;
  std::string error;  // when it does not fill
};

// The table pins down what decides a load: an empty unit fails whatever is forced, a forcing for
// the unit beats one for the format, and without a matching forcing the settings decide, where an
// unknown unit fails.
TEST_F(Network, LoadOutcomesFollowTheUnitAndTheForcings) {
  using engine::AdFormat;
  // Absent from testAdSettings(), so it fails by itself and needs a forcing to fill.
  const std::string stranger = "stranger-1000000000/1234567890";
  const std::vector<LoadCase> cases = {
      {"configured unit fills", {}, {}, interstitialUnit(3), true, ""},
      {"unconfigured unit fails", {}, {}, stranger, false, "The ad unit \"" + stranger + "\" is not configured."},
      {"empty unit fails", {}, {}, "", false, "The ad unit id is empty."},
      {"unit set not to fill", [](auto& s) { s.units[interstitialUnit(3)] = {false, "Quota reached.", 1, {}, {}, {}}; }, {},
       interstitialUnit(3), false, "Quota reached."},
      {"forced fail of the format", {}, [](auto& n) { n.forceNextLoad(AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::failed()); },
       interstitialUnit(3), false, "No fill."},
      {"forced fail with its error",
       {}, [](auto& n) { n.forceNextLoad(AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::failed("Timed out.")); },
       interstitialUnit(3), false, "Timed out."},
      {"forced fail of another format does not apply",
       {}, [](auto& n) { n.forceNextLoad(AdFormat::Rewarded, std::nullopt, engine::ForcedLoad::failed()); }, interstitialUnit(3), true, ""},
      {"forced fill of an unconfigured unit", {}, [&](auto& n) { n.forceNextLoad(AdFormat::Interstitial, stranger, engine::ForcedLoad::filled()); },
       stranger, true, ""},
      {"forcing cannot make an empty unit fill",
       {}, [](auto& n) { n.forceNextLoad(AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::filled()); }, "", false,
       "The ad unit id is empty."},
      {"the unit's forcing comes before the format's",
       {}, [](auto& n) {
         // The format's forcing is queued first, so taking the oldest entry would fill the load.
         // The expected "By unit." shows that a match on the unit wins over queue order.
         n.forceNextLoad(AdFormat::Interstitial, std::nullopt, engine::ForcedLoad::filled());
         n.forceNextLoad(AdFormat::Interstitial, interstitialUnit(3), engine::ForcedLoad::failed("By unit."));
       },
       interstitialUnit(3), false, "By unit."},
      {"another unit's forcing does not apply",
       {}, [](auto& n) { n.forceNextLoad(AdFormat::Interstitial, interstitialUnit(4), engine::ForcedLoad::failed()); }, interstitialUnit(3),
       true, ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings and network are new for each row, because a row may leave its forcing unused, like
    // the one for rewarded ads, and that must not carry over into the next.
    engine::AdSettings s = testAdSettings();
    if (c.configure) c.configure(s);
    engine::SimulatedAdNetwork n(s);
    if (c.force) c.force(n);
    host::InterstitialAd got;
    std::optional<host::LoadAdError> error;
    n.loadInterstitial(c.unit, {}, [&](host::InterstitialAd ad, std::optional<host::LoadAdError> e) {
      got = ad;
      error = e;
    });
    n.deliverPending();
    EXPECT_EQ(bool(got), c.fills);
    // A fill comes without an error, and a failure comes with one and an empty ad.
    EXPECT_EQ(error.has_value(), !c.fills);
    if (error) {
      EXPECT_EQ(error->text(), c.error);
    }
    // The unconfigured unit has no settings to take a response from, so its forced fill is left
    // out of this comparison.
    if (got && c.unit != stranger) {
      EXPECT_EQ(n.responseInfo(got)->text(), responseOf(c.unit));
    }
  }
}

// Three loads meet two forcings, which are used in the order they were queued. The third load
// finds none left and follows the settings, which fill. The failure in the middle is what proves
// the order, since a forced fill looks like an ordinary one here.
TEST_F(Network, ForcingsQueueUpAndEachServesOneLoad) {
  net.forceNextLoad(engine::AdFormat::Rewarded, std::nullopt, engine::ForcedLoad::filled());
  net.forceNextLoad(engine::AdFormat::Rewarded, std::nullopt, engine::ForcedLoad::failed("second"));
  std::vector<std::string> outcomes;
  for (int i = 0; i < 3; ++i)
    net.loadRewarded(kRewardedUnit, {}, [&](host::RewardedAd ad, std::optional<host::LoadAdError> e) {
      outcomes.push_back(ad ? "fill" : e->text());
    });
  net.deliverPending();
  EXPECT_THAT(outcomes, ElementsAre("fill", "second", "fill"));
}

TEST_F(Network, AForcedFillCarriesResponsePaidValueAndReward) {
  engine::ForcedLoad f;
  f.response = "forced response";
  f.paid = host::AdValue{1500, "EUR"};
  f.reward = host::Reward{"gems", 2.5};
  net.forceNextLoad(engine::AdFormat::Rewarded, std::nullopt, f);
  const host::RewardedAd ad = loadedRewarded();
  EXPECT_EQ(net.responseInfo(ad)->text(), "forced response");
  std::optional<host::Reward> earned;
  net.show(ad, [&](const host::Reward& r) { earned = r; });
  // Drops the lines about the load and the show request, so the comparison below begins with the
  // opening.
  journal();
  // Two deliveries carry the show through to its close. No handlers are subscribed to this ad, yet
  // the journal notes its events as delivered.
  net.deliverPending();
  net.deliverPending();
  ASSERT_TRUE(earned);
  EXPECT_EQ(earned->type, "gems");
  EXPECT_EQ(earned->amount, 2.5);
  const std::string id = "#" + std::to_string(ad.id);
  EXPECT_THAT(journal(), ElementsAre("delivered rewarded " + id + " opened", "delivered rewarded " + id + " impression",
                                     "delivered rewarded " + id + " paid 1500 EUR",
                                     "delivered rewarded " + id + " reward \"gems\" 2.5",
                                     "delivered rewarded " + id + " closed"));
}

// The timeline of a plain show: nothing during the call, then opened, impression and paid in the
// first delivery, and closed in the second. The ad outlives its show and still counts as live
// until it is destroyed.
TEST_F(Network, AShownInterstitialOpensRecordsAnImpressionPaysAndClosesOverTwoFrames) {
  settings.units[interstitialUnit(1)].paid = host::AdValue{1500, "EUR"};
  engine::SimulatedAdNetwork paying(settings);
  host::InterstitialAd ad;
  paying.loadInterstitial(interstitialUnit(1), {}, [&](host::InterstitialAd a, auto) { ad = a; });
  paying.deliverPending();
  paying.subscribe(ad, noting());
  EXPECT_TRUE(paying.canShow(ad));
  paying.show(ad);
  EXPECT_THAT(events, IsEmpty());
  // The call itself uses up the ad's show, before any event has arrived.
  EXPECT_FALSE(paying.canShow(ad)) << "an interstitial shows once";
  paying.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression", "paid 1500 EUR"));
  EXPECT_EQ(paying.fullScreenOpen(), engine::AdFormat::Interstitial);
  paying.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression", "paid 1500 EUR", "closed"));
  EXPECT_EQ(paying.fullScreenOpen(), std::nullopt);
  EXPECT_EQ(paying.liveCount(engine::AdFormat::Interstitial), 1) << "closing does not destroy";
}

// StayOpen suppresses the automatic close, so the ad stays up until a raised Closed event is
// delivered. FailToOpen replaces the whole sequence with a single failure event.
TEST_F(Network, AForcedShowCanStayOpenUntilClosedOrFailToOpen) {
  const host::InterstitialAd ad = loadedInterstitial(interstitialUnit(1));
  net.subscribe(ad, noting());
  net.forceNextShow(engine::AdFormat::Interstitial, std::nullopt, {engine::ForcedShow::Outcome::StayOpen});
  net.show(ad);
  // A plain show closes in the second delivery, so four are enough to tell the difference.
  for (int i = 0; i < 4; ++i) net.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression"));
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Interstitial);
  EXPECT_TRUE(net.raise(engine::AdFormat::Interstitial, {engine::AdEvent::Closed, {}, {}, {}}));
  net.deliverPending();
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);

  events.clear();
  const host::InterstitialAd other = loadedInterstitial(interstitialUnit(2));
  net.subscribe(other, noting());
  net.forceNextShow(engine::AdFormat::Interstitial, interstitialUnit(2), {engine::ForcedShow::Outcome::FailToOpen, "No screen."});
  net.show(other);
  net.deliverPending();
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("failedToOpen No screen."));
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);
  // A forced failure still uses up the ad, unlike a show refused because another ad is open.
  EXPECT_FALSE(net.canShow(other));
}

// With this switch on, a show waits for closeFullScreen(), which queues the close and returns
// whether there was an ad to close. A rewarded ad holds its reward back until then; it arrives in
// the same delivery, just ahead of the close.
TEST_F(Network, WhenAPersonClosesFullScreenAdsTheyStayOpenUntilClosedAndARewardComesFirst) {
  net.setPersonClosesFullScreen(true);
  EXPECT_FALSE(net.closeFullScreen()) << "nothing is open";
  const host::InterstitialAd ad = loadedInterstitial(interstitialUnit(1));
  net.subscribe(ad, noting());
  net.show(ad);
  for (int i = 0; i < 10; ++i) net.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression"));
  EXPECT_TRUE(net.closeFullScreen());
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Interstitial) << "the close arrives with the next delivery";
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression", "closed"));
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);

  const host::RewardedAd rewarded = loadedRewarded();
  std::vector<std::string> order;
  net.show(rewarded, [&](const host::Reward& r) { order.push_back("reward " + r.type); });
  for (int i = 0; i < 5; ++i) net.deliverPending();
  EXPECT_THAT(order, IsEmpty());
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Rewarded);
  net.closeFullScreen();
  net.deliverPending();
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);
  const auto lines = journal();
  // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
  // unsigned value. The journal covers the whole test here, so the checks look at its end.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines[lines.size() - 2], ::testing::MatchesRegex("delivered rewarded #[0-9]+ reward .*"));
  EXPECT_THAT(lines.back(), ::testing::MatchesRegex("delivered rewarded #[0-9]+ closed"));
}

// A show refused because the screen is taken does not count as the ad's one show, so a caller can
// try the same ad again later.
TEST_F(Network, AShowWhileAnotherAdIsOpenFailsAndLeavesTheAdShowable) {
  const host::InterstitialAd open = loadedInterstitial(interstitialUnit(1));
  const host::InterstitialAd waiting = loadedInterstitial(interstitialUnit(2));
  net.subscribe(waiting, noting());
  // Without this the first ad would close in its second delivery, the same one in which the second
  // show is answered.
  net.forceNextShow(engine::AdFormat::Interstitial, interstitialUnit(1), {engine::ForcedShow::Outcome::StayOpen});
  net.show(open);
  net.deliverPending();
  net.show(waiting);
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("failedToOpen Another full screen ad is already showing."));
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Interstitial) << "the open one stays open";
  // True even while the other ad is open: canShow() speaks for the ad itself, not for the screen.
  EXPECT_TRUE(net.canShow(waiting));
}

// Both shows belong to the same ad, so the failure of the second must not be taken for the end of
// the first: no closed event comes and the ad stays open.
TEST_F(Network, ShowingAnAdTwiceFailsToOpenWithoutClosingTheFirstShow) {
  const host::InterstitialAd ad = loadedInterstitial(interstitialUnit(1));
  net.subscribe(ad, noting());
  net.forceNextShow(engine::AdFormat::Interstitial, std::nullopt, {engine::ForcedShow::Outcome::StayOpen});
  net.show(ad);
  net.deliverPending();
  net.show(ad);
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("opened", "impression", "failedToOpen The ad has already been shown."));
  EXPECT_EQ(net.fullScreenOpen(), engine::AdFormat::Interstitial);
}

// Destroying also cancels what is already queued. The show and the banner load are both pending
// when their owner goes, and neither reaches a handler. An event raised afterwards finds no live
// ad, so raise() returns false.
TEST_F(Network, ADestroyedAdRaisesNothingMore) {
  const host::InterstitialAd ad = loadedInterstitial(interstitialUnit(1));
  net.subscribe(ad, noting());
  net.show(ad);
  net.destroy(ad);
  EXPECT_FALSE(net.canShow(ad));
  for (int i = 0; i < 3; ++i) net.deliverPending();
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(net.fullScreenOpen(), std::nullopt);
  EXPECT_FALSE(net.raise(engine::AdFormat::Interstitial, {engine::AdEvent::Clicked, {}, {}, {}}));
  EXPECT_EQ(net.liveCount(engine::AdFormat::Interstitial), 0);

  bool bannerHeard = false;
  const host::BannerView view = net.createBannerView(bannerUnit(1), host::AdSize::Standard, host::AdPosition::Bottom);
  host::BannerEvents e;
  e.loaded = [&] { bannerHeard = true; };
  net.subscribe(view, e);
  net.load(view, {});
  net.destroy(view);
  net.deliverPending();
  EXPECT_FALSE(bannerHeard);
  const auto lines = journal();
  // The cancelled event leaves a line of its own, which tells it apart from an event that was not
  // due.
  EXPECT_EQ(lines.back(), "dropped banner #" + std::to_string(view.id) + " loaded");
  net.destroy(view);
  EXPECT_EQ(journal().back(), "asked destroy banner #" + std::to_string(view.id) + " (no such view)");
}

// Handlers of one view run in the order they were subscribed, and a destroy takes effect between
// them: the second is skipped although both were due in the same delivery.
TEST_F(Network, AHandlerThatDestroysTheViewStopsTheRemainingHandlers) {
  const host::BannerView view = net.createBannerView(bannerUnit(1), host::AdSize::Standard, host::AdPosition::Bottom);
  host::BannerEvents first, second;
  first.loaded = [&] {
    events.push_back("first");
    net.destroy(view);
  };
  second.loaded = [&] { events.push_back("second"); };
  net.subscribe(view, first);
  net.subscribe(view, second);
  net.load(view, {});
  net.deliverPending();
  // Gives a late call of the second handler a further chance to show up.
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("first"));
  EXPECT_FALSE(net.bannerShowing());
}

// A view starts empty, shows its ad in the delivery that fills the load, and records the
// impression and then the payment one delivery later. A failed reload reports its error, but the
// earlier ad stays up until the view is destroyed.
TEST_F(Network, ABannerShowsOnceALoadFillsAndRecordsAnImpressionTheFrameAfter) {
  settings.units[bannerUnit(2)].paid = host::AdValue{7, "USD"};
  engine::SimulatedAdNetwork n(settings);
  const host::BannerView view = n.createBannerView(bannerUnit(2), host::AdSize::Standard, host::AdPosition::Bottom);
  host::BannerEvents e;
  e.loaded = [&] { events.push_back("loaded"); };
  e.failedToLoad = [&](const host::LoadAdError& err) { events.push_back("failed " + err.text()); };
  e.impressionRecorded = [&] { events.push_back("impression"); };
  e.paid = [&](const host::AdValue& v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
  n.subscribe(view, e);
  EXPECT_FALSE(n.bannerShowing()) << "a new view shows no ad";
  EXPECT_EQ(n.responseInfo(view), std::nullopt);
  n.load(view, {});
  n.deliverPending();
  EXPECT_TRUE(n.bannerShowing());
  EXPECT_EQ(n.responseInfo(view)->text(), responseOf(bannerUnit(2)));
  n.deliverPending();
  EXPECT_THAT(events, ElementsAre("loaded", "impression", "paid 7 USD"));

  n.forceNextLoad(engine::AdFormat::Banner, std::nullopt, engine::ForcedLoad::failed());
  n.load(view, {});
  n.deliverPending();
  EXPECT_EQ(events.back(), "failed No fill.");
  EXPECT_TRUE(n.bannerShowing()) << "a failed reload keeps the ad it showed";
  n.destroy(view);
  EXPECT_FALSE(n.bannerShowing());
}

// Without a unit, raise() picks the newest live ad of the format, so the first click goes to
// newer; naming bannerUnit(1) sends the second to older. Once newer is destroyed, the call without
// a unit falls back to older.
TEST_F(Network, EventsGoToTheNewestLiveAdOfTheFormatOrOfTheUnit) {
  const host::BannerView older = net.createBannerView(bannerUnit(1), host::AdSize::Standard, host::AdPosition::Bottom);
  const host::BannerView newer = net.createBannerView(bannerUnit(2), host::AdSize::Standard, host::AdPosition::Bottom);
  for (auto [view, name] : {std::pair{older, "older"}, std::pair{newer, "newer"}}) {
    host::BannerEvents e;
    // Each handler keeps its own copy of the name, since the loop's variables are gone by the time
    // a click is delivered.
    e.clicked = [this, name = std::string(name)] { events.push_back(name); };
    net.subscribe(view, e);
  }
  const engine::RaisedEvent click{engine::AdEvent::Clicked, {}, {}, {}};
  EXPECT_TRUE(net.raise(engine::AdFormat::Banner, click));
  EXPECT_TRUE(net.raise(engine::AdFormat::Banner, click, bannerUnit(1)));
  EXPECT_THAT(events, IsEmpty()) << "raised events wait for the next delivery";
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("newer", "older"));
  net.destroy(newer);
  net.raise(engine::AdFormat::Banner, click);
  net.deliverPending();
  EXPECT_THAT(events, ElementsAre("newer", "older", "older"));
  journal();
  // With no match, raise() returns false and the dropped line is written at once, without waiting
  // for a delivery.
  EXPECT_FALSE(net.raise(engine::AdFormat::Banner, click, bannerUnit(5)));
  EXPECT_THAT(journal(), ElementsAre("dropped banner clicked (no live ad of \"" + bannerUnit(5) + "\")"));
}

// True from raise() means that a live ad was found, not that anyone will hear the event. The
// reward callback is handed over by show(), so without a show the reward has nowhere to go and is
// dropped at delivery.
TEST_F(Network, ARewardWithoutAShowIsDropped) {
  const host::RewardedAd ad = loadedRewarded();
  journal();
  engine::RaisedEvent reward;
  reward.event = engine::AdEvent::Reward;
  reward.reward = {"coins", 3};
  EXPECT_TRUE(net.raise(engine::AdFormat::Rewarded, reward));
  net.deliverPending();
  EXPECT_THAT(journal(), ElementsAre("dropped rewarded #" + std::to_string(ad.id) + " reward \"coins\" 3 (never shown)"));
}

// The option latches. The last false is recorded as a request but changes nothing, so the journal
// tells what was asked and mainThreadEvents() what is in force.
TEST_F(Network, TheMainThreadOptionStaysOnOnceOn) {
  EXPECT_FALSE(net.mainThreadEvents());
  net.setMainThreadEvents(false);
  EXPECT_FALSE(net.mainThreadEvents());
  net.setMainThreadEvents(true);
  net.setMainThreadEvents(false);
  EXPECT_TRUE(net.mainThreadEvents());
  EXPECT_THAT(journal(), ElementsAre("asked setMainThreadEvents false", "asked setMainThreadEvents true",
                                     "asked setMainThreadEvents false"));
}

// An exception ends just the callback that threw it, so the load answered in the same delivery
// still arrives. The log line names the callback concerned.
TEST_F(Network, ACallbackThatThrowsIsReportedAndTheRestIsDelivered) {
  bool later = false;
  net.initialize([](const host::InitializationStatus&) { throw std::logic_error("boom"); });
  net.loadInterstitial(interstitialUnit(1), {}, [&](host::InterstitialAd, auto) { later = true; });
  net.deliverPending();
  EXPECT_TRUE(later);
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_EQ(errors.lines()[0].formatted(), "error: boom (advertising callback: initialized)");
}

// Requests are recorded at the call, so no delivery is needed, and a load that is bound to fail,
// like the one with the empty unit, counts too.
TEST_F(Network, EveryRequestIsRecordedInOrderWithUnitAndKeywords) {
  host::AdRequest keyed;
  keyed.addKeyword("alpha");
  keyed.addKeyword("beta");
  // A repeated keyword is kept once, at its first place: alpha, beta, alpha becomes alpha, beta.
  keyed.addKeyword("alpha");
  const host::BannerView view = net.createBannerView(bannerUnit(3), host::AdSize::Standard, host::AdPosition::Bottom);
  net.load(view, keyed);
  // The callback can be empty here, because the test ends without a delivery.
  net.loadInterstitial("", {}, {});
  net.loadRewarded(kRewardedUnit, keyed, {});
  ASSERT_EQ(net.requests().size(), 3u);
  EXPECT_EQ(net.requests()[0].format, engine::AdFormat::Banner);
  EXPECT_EQ(net.requests()[0].unit, bannerUnit(3));
  EXPECT_THAT(net.requests()[0].keywords, ElementsAre("alpha", "beta"));
  EXPECT_EQ(net.requests()[1].unit, "");
  EXPECT_THAT(net.requests()[1].keywords, IsEmpty());
  EXPECT_EQ(net.requests()[2].format, engine::AdFormat::Rewarded);
  const std::string v = "#" + std::to_string(view.id);
  EXPECT_THAT(journal(), ElementsAre("asked createBannerView " + v + " \"" + bannerUnit(3) + "\" standard bottom",
                                     "asked load banner " + v + " \"" + bannerUnit(3) + "\" [\"alpha\",\"beta\"]",
                                     "asked load interstitial \"\" []",
                                     "asked load rewarded \"" + kRewardedUnit + "\" [\"alpha\",\"beta\"]"));
}

}  // namespace
}  // namespace adstest
