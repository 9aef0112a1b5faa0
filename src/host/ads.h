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

struct AdUnitPair {
  std::string banner;
  std::string interstitial;
};

// The application's advertising account, as the project configures it.
struct AdConfiguration {
  std::string appId;                                    // ACCOUNT~DDDDDDDDDD
  std::array<AdUnitPair, kAdVariantCount> variants;     // variant N is variants[N - 1]
  std::string rewardedUnit;                             // shared by every variant
  std::string keyword;                                  // added to every keyed request
  std::string commandUnit;                              // the unit of the ad managers' public commands; may be empty
};

template <class Tag>
struct AdHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AdHandle, AdHandle) = default;
};
using BannerView = AdHandle<struct BannerViewTag>;
using InterstitialAd = AdHandle<struct InterstitialAdTag>;
using RewardedAd = AdHandle<struct RewardedAdTag>;

enum class AdSize { Standard };  // the SDK's standard banner size
enum class AdPosition { Top, Bottom };

// Targeting for one load; a default request has no settings.
struct AdRequest {
  std::vector<std::string> keywords;  // a set: each keyword once, in the order added
  void addKeyword(std::string_view keyword) {
    for (const auto& k : keywords)
      if (k == keyword) return;
    keywords.emplace_back(keyword);
  }
};

struct InitializationStatus {
  bool ready = true;
};
struct LoadAdError {
  std::string message;
  const std::string& text() const { return message; }
};
struct AdError {
  std::string message;
  const std::string& text() const { return message; }
};
struct ResponseInfo {
  std::string description;
  const std::string& text() const { return description; }
};
// What an impression earned: a whole amount in the currency's smallest unit.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
};
struct Reward {
  std::string type;
  double amount = 0;
};

// Handlers for a banner view's events; empty ones are skipped.
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const LoadAdError&)> failedToLoad;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenOpened;
  std::function<void()> fullScreenClosed;
};

// Handlers for an interstitial's events; empty ones are skipped.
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
using RewardEarned = std::function<void(const Reward&)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual const AdConfiguration& configuration() const = 0;

  // Process-wide: asks for ad events on the main thread. Once on, it stays on.
  virtual void setMainThreadEvents(bool on) = 0;
  virtual bool mainThreadEvents() const = 0;
  virtual void initialize(std::function<void(const InitializationStatus&)> done) = 0;

  // Creating a view requests no ad.
  virtual BannerView createBannerView(std::string_view unitId, AdSize size, AdPosition position) = 0;
  virtual void load(BannerView view, const AdRequest& request) = 0;
  virtual void destroy(BannerView view) = 0;
  // Of the view's latest filled load; none before that.
  virtual std::optional<ResponseInfo> responseInfo(BannerView view) const = 0;
  virtual void subscribe(BannerView view, BannerEvents events) = 0;

  virtual void loadInterstitial(std::string_view unitId, const AdRequest& request, InterstitialLoaded done) = 0;
  virtual bool canShow(InterstitialAd ad) const = 0;
  virtual void show(InterstitialAd ad) = 0;
  virtual void destroy(InterstitialAd ad) = 0;
  virtual std::optional<ResponseInfo> responseInfo(InterstitialAd ad) const = 0;
  virtual void subscribe(InterstitialAd ad, InterstitialEvents events) = 0;

  virtual void loadRewarded(std::string_view unitId, const AdRequest& request, RewardedLoaded done) = 0;
  virtual bool canShow(RewardedAd ad) const = 0;
  virtual void show(RewardedAd ad, RewardEarned earned) = 0;
  virtual void destroy(RewardedAd ad) = 0;
  virtual std::optional<ResponseInfo> responseInfo(RewardedAd ad) const = 0;
};

}  // namespace host
