// Presses on the simulated ads drawn over the game belong to the ads, in
// every run mode: the network records the click and the game beneath never
// sees the press.
#include <memory>

#include "engine/ad_network/simulated_ad_network.h"
#include "engine/ad_network/test_settings.h"
#include "engine/core/session.h"
#include "engine/ui/ad_layout.h"
#include "engine/ui/ui_elements.h"

namespace enginetest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Puts a simulated ad network and its press surface into a world whose button lies where ads
// appear, then presses at chosen points. Two logs show who got a press: the network's journal for
// the ads, and the probes' lines for the game. Tests that expect exact lists empty both logs once
// the ad is up, so that only the presses under test remain.
class AdPresses : public WorldFixture {
 public:
  void configure(engine::WorldOptions& o) override {
    o.ads = &network;
    o.adSurface = &surface;
    // Load results arrive through this hook, so they need frames to run; the helpers below
    // therefore run some after each request.
    o.betweenFrames.push_back([this] { network.deliverPending(); });
  }

  // A full-width button along the bottom edge, under where a banner shows,
  // and a probe that says when it is clicked.
  void startWithButtonBeneath() {
    // A press on the button logs its own down and up under the label beneath, and its onClick then
    // makes the separate probe log game.clicked. One full click thus gives three lines.
    start({scene("S", {object("Probe", {component("PointerProbe", {{"label", "game"}})}),
                       canvas(*this, {element(*this, "Beneath", {0, 0}, {1280, 100},
                                              {component("PointerProbe", {{"label", "beneath"}}),
                                               component("Button", {{"onClick", probeCommand("Clicked")}})})})})});
    frames(1);
    lines();
  }
  void showBanner() {
    const host::BannerView view = network.createBannerView(adstest::bannerUnit(1), host::AdSize{}, host::AdPosition::Bottom);
    network.load(view, host::AdRequest{});
    frames(2);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(network.bannerShowing());
  }
  void openInterstitial() {
    // StayOpen is set before the show, so that the ad remains until a press closes it.
    network.forceNextShow(engine::AdFormat::Interstitial, std::nullopt, {engine::ForcedShow::Outcome::StayOpen});
    host::InterstitialAd ad{};
    network.loadInterstitial(adstest::interstitialUnit(1), host::AdRequest{},
                             [&](host::InterstitialAd loaded, std::optional<host::LoadAdError>) { ad = loaded; });
    // The callback fills ad during these frames, which must come before show and while the local
    // still exists.
    frames(2);
    network.show(ad);
    frames(2);
    ASSERT_TRUE(network.fullScreenOpen());
  }
  void click(host::Vec2 at) {
    world->pointer().down(at);
    world->pointer().up(at);
  }
  // Journal lines since the last call.
  std::vector<std::string> journal() {
    // With five journal lines and mark_ at 3, this returns the last two and moves mark_ to 5. It
    // relies on the journal only growing.
    std::vector<std::string> out(network.journal().begin() + static_cast<std::ptrdiff_t>(mark_), network.journal().end());
    mark_ = network.journal().size();
    return out;
  }

  // Declared before the surface, which is built from it, as members are constructed in this order.
  engine::SimulatedAdNetwork network{adstest::testAdSettings()};
  engine::NetworkAdSurface surface{network};

 private:
  size_t mark_ = 0;
};

const host::Vec2 kScreen{1280, 720};

TEST_F(AdPresses, APressOnAShownBannerIsTheBannersClickAndNotTheButtonsBeneath) {
  startWithButtonBeneath();
  click({640, 40});
  EXPECT_THAT(lines(), ElementsAre("info: beneath.down 640,40", "info: beneath.up 640,40", "info: game.clicked"))
      << "no banner yet: the button takes the press";
  showBanner();
  journal();
  lines();
  const engine::CanvasRect banner = engine::bannerAdRect(kScreen);
  click(banner.min + banner.size / 2.0f);
  world->pointer().down(banner.min + banner.size / 2.0f);
  // The point is still over the button, so a press handed back to the game on leaving the banner
  // would show in its lines.
  world->pointer().drag({100, 40});
  world->pointer().up({100, 40});  // dragged off the banner: no click
  EXPECT_FALSE(world->pointer().pressed());
  frames(1);
  EXPECT_THAT(lines(), IsEmpty());
  // Two presses began on the banner, but only the one released there counts as a click.
  EXPECT_THAT(journal(), ElementsAre("asked click banner #1 (by the person)", "delivered banner #1 clicked"));
  // The expected x of 390 puts the banner's left edge at 400.
  click({banner.min.x - 10, 40});  // beside the banner
  EXPECT_THAT(lines(), ElementsAre("info: beneath.down 390,40", "info: beneath.up 390,40", "info: game.clicked"));
}

TEST_F(AdPresses, AnOpenFullScreenAdTakesEveryPressAndItsCloseButtonClosesIt) {
  startWithButtonBeneath();
  openInterstitial();
  journal();
  lines();
  const engine::CanvasRect card = engine::fullScreenAdCard(kScreen), close = engine::fullScreenAdCloseButton(kScreen);
  click({640, 40});  // the dimmed screen over the button
  // The press starts outside the card and ends inside it, so it must not count as a click on the
  // ad.
  world->pointer().down({640, 40});
  world->pointer().drag({640, 300});
  world->pointer().up({640, 300});  // from the screen into the card: nothing
  // This press both starts and ends on the card, and is the single click the journal may show.
  click(card.min + host::Vec2(20, 20));
  frames(1);
  EXPECT_THAT(journal(), ElementsAre("asked click interstitial #1 (by the person)", "delivered interstitial #1 clicked"));
  click(close.min + close.size / 2.0f);
  frames(1);
  EXPECT_THAT(journal(), Contains("asked close interstitial #1 (by the person)"));
  EXPECT_FALSE(network.fullScreenOpen());
  EXPECT_THAT(lines(), IsEmpty()) << "the game saw none of it";
  click({640, 40});
  EXPECT_THAT(lines(), Contains("info: game.clicked")) << "closed: the game has its presses back";
}

TEST_F(AdPresses, AdsDoNotTakeOverAPressTheGameAlreadyHolds) {
  startWithButtonBeneath();
  // The button takes this press before any banner exists, and holds it while the banner appears
  // over the same point.
  world->pointer().down({640, 40});
  showBanner();
  world->pointer().up({640, 40});
  EXPECT_THAT(lines(), ElementsAre("info: beneath.down 640,40", "info: beneath.up 640,40", "info: game.clicked"));
  // The journal was not emptied here and may hold the banner's loading, so only the click's
  // absence is checked.
  EXPECT_THAT(journal(), Not(Contains("asked click banner #1 (by the person)")));
}

}  // namespace
}  // namespace enginetest
