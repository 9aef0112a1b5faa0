#pragma once
// The advertising SDK the engine runs the game with: deterministic, driven
// by the advertising configuration and by scenario steps, and recording
// everything it was asked and everything it delivered.
//
// Time is counted in deliveries: the world calls deliverPending() once per
// frame, between frames. A callback that falls due "after N frames" runs in
// the N-th delivery after the call that caused it, never inside that call.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ad_network/ad_records.h"
#include "engine/ad_network/ad_settings.h"
#include "host/ads.h"
#include "host/services.h"

namespace engine {

// How the next load of a format (or of one unit) ends; unset members keep
// what the unit's behaviour says.
struct ForcedLoad {
  static ForcedLoad filled() { return {}; }
  static ForcedLoad failed(std::optional<std::string> error = std::nullopt) {
    ForcedLoad f;
    f.fill = false;
    f.error = std::move(error);
    return f;
  }

  bool fill = true;
  std::optional<std::string> error;
  std::optional<int32_t> loadFrames;
  std::optional<std::string> response;
  std::optional<host::AdValue> paid;
  std::optional<host::Reward> reward;
};

// How the next show of a full-screen format (or of one unit) ends.
struct ForcedShow {
  enum class Outcome { Close, StayOpen, FailToOpen };
  Outcome outcome = Outcome::Close;
  std::string error = "The ad failed to open.";
};

// An event a scenario raises on a live ad.
enum class AdEvent { Paid, Impression, Clicked, Opened, Closed, FailedToOpen, Reward };
std::string_view adEventName(AdEvent event);
std::optional<AdEvent> adEventFromName(std::string_view name);

struct RaisedEvent {
  AdEvent event = AdEvent::Impression;
  host::AdValue paid;   // for Paid
  std::string error;    // for FailedToOpen
  host::Reward reward;  // for Reward
};

class SimulatedAdNetwork final : public host::AdNetwork {
 public:
  // A callback that throws is reported on `errors` (when given) and the
  // delivery goes on.
  explicit SimulatedAdNetwork(AdSettings settings, host::Log* errors = nullptr);
  // Pending deliveries point back at the network.
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  // Delivers every callback and event that has fallen due, in the order
  // they were scheduled. Call once per frame, between frames.
  void deliverPending();

  // Scenario control. Forcings queue up: each is used by one load or show.
  void forceNextLoad(AdFormat format, std::optional<std::string> unit, ForcedLoad outcome);
  void forceNextShow(AdFormat format, std::optional<std::string> unit, ForcedShow outcome);
  // Queues `event` for the next delivery on the newest live ad of `format`
  // (of `unit` when given); false when there is none.
  bool raise(AdFormat format, const RaisedEvent& event, const std::optional<std::string>& unit = std::nullopt);

  // A person, not a timer, closes full-screen ads: a show that no forcing
  // decides stays open until closeFullScreen().
  void setPersonClosesFullScreen(bool on) { personCloses_ = on; }
  // The person closes the open full-screen ad: a rewarded one grants its
  // reward, then it closes, both in the next delivery. False when none is open.
  bool closeFullScreen();
  // The person clicks the newest shown banner, or the open full-screen ad:
  // its clicked event comes in the next delivery. False when there is none.
  bool clickBanner();
  bool clickFullScreen();

  // What happened, in order: "asked ...", "delivered ..." and "dropped ..."
  // lines (docs/ads.md lists their forms).
  const std::vector<std::string>& journal() const { return journal_; }
  const std::vector<AdLoadRecord>& requests() const { return requests_; }
  const std::vector<AdShowRecord>& shows() const { return shows_; }
  int32_t initializeCalls() const { return initializeCalls_; }
  bool initialized() const { return initialized_; }
  // A live banner view shows a filled ad.
  bool bannerShowing() const;
  // The format of the full-screen ad now open, if any.
  std::optional<AdFormat> fullScreenOpen() const;
  // Ads (views for banners) made and not destroyed.
  int32_t liveCount(AdFormat format) const;
  // Deliveries so far (one per frame).
  int64_t deliveries() const { return deliveries_; }
  const AdSettings& settings() const { return settings_; }

  // host::AdNetwork
  const host::AdConfiguration& configuration() const override { return settings_.app; }
  void setMainThreadEvents(bool on) override;
  bool mainThreadEvents() const override { return mainThreadEvents_; }
  void initialize(std::function<void(const host::InitializationStatus&)> done) override;

  host::BannerView createBannerView(std::string_view unitId, host::AdSize size, host::AdPosition position) override;
  void load(host::BannerView view, const host::AdRequest& request) override;
  void destroy(host::BannerView view) override;
  std::optional<host::ResponseInfo> responseInfo(host::BannerView view) const override;
  void subscribe(host::BannerView view, host::BannerEvents events) override;

  void loadInterstitial(std::string_view unitId, const host::AdRequest& request, host::InterstitialLoaded done) override;
  bool canShow(host::InterstitialAd ad) const override;
  void show(host::InterstitialAd ad) override;
  void destroy(host::InterstitialAd ad) override;
  std::optional<host::ResponseInfo> responseInfo(host::InterstitialAd ad) const override;
  void subscribe(host::InterstitialAd ad, host::InterstitialEvents events) override;

  void loadRewarded(std::string_view unitId, const host::AdRequest& request, host::RewardedLoaded done) override;
  bool canShow(host::RewardedAd ad) const override;
  void show(host::RewardedAd ad, host::RewardEarned earned) override;
  void destroy(host::RewardedAd ad) override;
  std::optional<host::ResponseInfo> responseInfo(host::RewardedAd ad) const override;

 private:
  // What one filled load brought.
  struct Fill {
    std::optional<std::string> response;
    std::optional<host::AdValue> paid;
    host::Reward reward;
  };
  struct LoadOutcome {
    bool fill = true;
    std::string error;
    int32_t loadFrames = 1;
    Fill brought;
  };
  struct Banner {
    std::string unit;
    bool live = true;
    bool showing = false;  // a load has filled
    Fill latest;
    std::vector<host::BannerEvents> subscribers;
  };
  // An interstitial or a rewarded ad.
  struct FullScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    bool live = true;
    bool shown = false;
    Fill brought;
    std::vector<host::InterstitialEvents> subscribers;
    host::RewardEarned earned;
  };
  using ForcingKey = std::pair<AdFormat, std::string>;  // empty unit: any unit of the format

  void note(std::string line) const { journal_.push_back(std::move(line)); }
  void later(int32_t frames, std::function<void()> deliver);
  void guarded(const std::string& what, const std::function<void()>& call);
  LoadOutcome decideLoad(AdFormat format, const std::string& unit);
  ForcedShow decideShow(AdFormat format, const std::string& unit);
  void requestFullScreen(AdFormat format, std::string unit, const host::AdRequest& request,
                         std::function<void(uint64_t, std::optional<host::LoadAdError>)> done);
  void showFullScreen(AdFormat format, uint64_t id);
  void destroyFullScreen(AdFormat format, uint64_t id);
  FullScreen* liveFullScreen(AdFormat format, uint64_t id);
  const FullScreen* liveFullScreen(AdFormat format, uint64_t id) const;
  Banner* liveBanner(uint64_t id);
  const Banner* liveBanner(uint64_t id) const;
  void deliverBanner(uint64_t id, const RaisedEvent& event);
  void deliverFullScreen(AdFormat format, uint64_t id, const RaisedEvent& event, bool changesPresentation);
  void deliverBannerLoad(uint64_t id, const LoadOutcome& outcome);

  AdSettings settings_;
  host::Log* errors_;
  mutable std::vector<std::string> journal_;
  std::vector<AdLoadRecord> requests_;
  std::vector<AdShowRecord> shows_;
  bool mainThreadEvents_ = false;
  int32_t initializeCalls_ = 0;
  bool initialized_ = false;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Banner> banners_;
  std::map<uint64_t, FullScreen> fullScreens_;
  bool personCloses_ = false;
  uint64_t presenting_ = 0;         // the full-screen ad between its show and its close
  bool presentingOpened_ = false;
  std::map<ForcingKey, std::deque<ForcedLoad>> forcedLoads_;
  std::map<ForcingKey, std::deque<ForcedShow>> forcedShows_;
  int64_t deliveries_ = 0;
  uint64_t nextSequence_ = 0;
  std::map<std::pair<int64_t, uint64_t>, std::function<void()>> pending_;  // by (due delivery, order)
};

}  // namespace engine
