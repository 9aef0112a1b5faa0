#pragma once
// The mobile advertising SDK as scripts see it: banner views, interstitials
// and rewarded ads, with the application's advertising configuration.
//
// Handles are plain ids that the network hands out and never reuses; a
// handle of a destroyed ad stays safe to pass (the network ignores it).
// Callbacks and events never run inside the call that caused them: the
// network delivers them on the main thread between frames.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// How many banner-and-interstitial unit pairs the application has.
inline constexpr size_t kAdVariantCount = 8;

// The banner unit and interstitial unit of one variant.
struct AdUnitPair {
  std::string banner;        // the banner's unit id
  std::string interstitial;  // the interstitial's unit id
};

// The application's advertising account, as the project configures it.
struct AdConfiguration {
  std::string appId;                                    // ACCOUNT~DDDDDDDDDD
  std::array<AdUnitPair, kAdVariantCount> variants;     // variant N is variants[N - 1]
  std::string rewardedUnit;                             // shared by every variant
  std::string keyword;                                  // added to every keyed request
  std::string commandUnit;                              // the unit of the ad managers' public commands; may be empty
};

// One ad the network made, by id; 0 is no ad.
template <class Tag>
struct AdHandle {
  uint64_t id = 0;  // the network's id
  // True for an ad the network handed out.
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AdHandle, AdHandle) = default;
};
// Handles of banner views, interstitials and rewarded ads.
using BannerView = AdHandle<struct BannerViewTag>;
using InterstitialAd = AdHandle<struct InterstitialAdTag>;
using RewardedAd = AdHandle<struct RewardedAdTag>;

enum class AdSize { Standard };  // the SDK's standard banner size
enum class AdPosition { Top, Bottom };  // where a banner sits on the screen

// Targeting for one load; a default request has no settings.
struct AdRequest {
  std::vector<std::string> keywords;  // a set: each keyword once, in the order added
  // Adds the keyword unless the request has it already.
  void addKeyword(std::string_view keyword) {
    for (const auto& k : keywords)
      if (k == keyword) return;
    keywords.emplace_back(keyword);
  }
};

// What initialisation reports when it is done.
struct InitializationStatus {
  bool ready = true;  // the network can load ads
};
// Why a load found no ad.
struct LoadAdError {
  std::string message;  // the network's words
  const std::string& text() const { return message; }  // the message
};
// Why a loaded ad could not be shown.
struct AdError {
  std::string message;  // the network's words
  const std::string& text() const { return message; }  // the message
};
// What the network tells of the ad that filled a load.
struct ResponseInfo {
  std::string description;  // the network's description of the response
  const std::string& text() const { return description; }  // the description
};
// What an impression earned: a whole amount in the currency's smallest unit.
struct AdValue {
  int64_t value = 0;         // in the currency's smallest unit
  std::string currencyCode;  // the currency's code
};
// What a rewarded ad gave the player.
struct Reward {
  std::string type;   // the kind of reward the unit is set up with
  double amount = 0;  // how much of it
};

// Handlers for a banner view's events, each named for its event; empty ones
// are skipped.
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const LoadAdError&)> failedToLoad;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenOpened;
  std::function<void()> fullScreenClosed;
};

// Handlers for an interstitial's events, each named for its event; empty
// ones are skipped.
struct InterstitialEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenOpened;
  std::function<void()> fullScreenClosed;
  std::function<void(const AdError&)> fullScreenFailedToOpen;
};

// A load ends with an ad and no error, or no ad and an error.
using InterstitialLoaded = std::function<void(InterstitialAd, std::optional<LoadAdError>)>;
using RewardedLoaded = std::function<void(RewardedAd, std::optional<LoadAdError>)>;
// Runs when the player has earned a rewarded ad's reward.
using RewardEarned = std::function<void(const Reward&)>;

// The advertising network: banner views, interstitials and rewarded ads.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // The application's advertising configuration.
  virtual const AdConfiguration& configuration() const = 0;

  // Process-wide: asks for ad events on the main thread. Once on, it stays on.
  virtual void setMainThreadEvents(bool on) = 0;
  virtual bool mainThreadEvents() const = 0;  // whether it is on
  // Starts the network; `done` runs once it is ready.
  virtual void initialize(std::function<void(const InitializationStatus&)> done) = 0;

  // Creating a view requests no ad.
  virtual BannerView createBannerView(std::string_view unitId, AdSize size, AdPosition position) = 0;
  // Requests an ad for the view; its events tell how the load went.
  virtual void load(BannerView view, const AdRequest& request) = 0;
  // Removes the view and its ad.
  virtual void destroy(BannerView view) = 0;
  // Of the view's latest filled load; none before that.
  virtual std::optional<ResponseInfo> responseInfo(BannerView view) const = 0;
  // Adds handlers for the view's events; every set added runs, in order.
  virtual void subscribe(BannerView view, BannerEvents events) = 0;

  // Loads an interstitial; `done` gets the ad or the error.
  virtual void loadInterstitial(std::string_view unitId, const AdRequest& request, InterstitialLoaded done) = 0;
  // Whether the ad is loaded and not yet shown.
  virtual bool canShow(InterstitialAd ad) const = 0;
  // Shows the ad full screen; its events tell how it went.
  virtual void show(InterstitialAd ad) = 0;
  virtual void destroy(InterstitialAd ad) = 0;  // frees the ad
  // Of the load that made the ad.
  virtual std::optional<ResponseInfo> responseInfo(InterstitialAd ad) const = 0;
  // Adds handlers for the ad's events; every set added runs, in order.
  virtual void subscribe(InterstitialAd ad, InterstitialEvents events) = 0;

  // Loads a rewarded ad; `done` gets the ad or the error.
  virtual void loadRewarded(std::string_view unitId, const AdRequest& request, RewardedLoaded done) = 0;
  // Whether the ad is loaded and not yet shown.
  virtual bool canShow(RewardedAd ad) const = 0;
  // Shows the ad full screen; `earned` runs if the player earns the reward.
  virtual void show(RewardedAd ad, RewardEarned earned) = 0;
  virtual void destroy(RewardedAd ad) = 0;  // frees the ad
  // Of the load that made the ad.
  virtual std::optional<ResponseInfo> responseInfo(RewardedAd ad) const = 0;
};

}  // namespace host
