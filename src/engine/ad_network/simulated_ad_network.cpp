/*
 * Imitates an advertising network by queueing each answer for a later delivery step instead of
 * calling back at once. A request is noted, its outcome is decided from the configuration and
 * forced outcomes, and a closure is queued under its due step. deliverPending runs the closures,
 * which look the ad up again, update its state and then call its handlers, or note the event as
 * dropped if the ad is gone. At most one full screen ad holds the screen, tracked by an id and an
 * opened flag.
 */
#include "engine/ad_network/simulated_ad_network.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Quoting as JSON escapes quotes and line breaks, so that any text stays on one line of the notes.
std::string jsonText(const std::string& text) { return nlohmann::json(text).dump(); }

std::string keywordList(const std::vector<std::string>& keywords) { return nlohmann::json(keywords).dump(); }

std::string eventText(const RaisedEvent& e) {
  switch (e.event) {
    case AdEvent::Paid: return fmt::format("paid {} {}", e.paid.value, e.paid.currencyCode);
    case AdEvent::FailedToOpen: return "failedToOpen " + jsonText(e.error);
    case AdEvent::Reward: return fmt::format("reward {} {}", jsonText(e.reward.type), e.reward.amount);
    default: return std::string(adEventName(e.event));
  }
}

// Built member by member: braced temporaries of this struct trip a false
// "may be used uninitialized" warning in optimised builds.
RaisedEvent plain(AdEvent event) {
  RaisedEvent e;
  e.event = event;
  return e;
}
RaisedEvent paidEvent(const host::AdValue& value) {
  RaisedEvent e = plain(AdEvent::Paid);
  e.paid = value;
  return e;
}
RaisedEvent failedToOpenEvent(std::string error) {
  RaisedEvent e = plain(AdEvent::FailedToOpen);
  e.error = std::move(error);
  return e;
}
RaisedEvent rewardEvent(const host::Reward& reward) {
  RaisedEvent e = plain(AdEvent::Reward);
  e.reward = reward;
  return e;
}

// Calls `call` with each handler set of the target in subscription order,
// looking the target up again each time: a handler may destroy it or subscribe more.
template <class Handlers, class Lookup, class Call>
void eachSubscriber(Lookup lookup, Call call) {
  // The size is read again on each turn, so a handler subscribed during the walk also receives the
  // current event.
  for (size_t i = 0;; ++i) {
    auto* target = lookup();
    if (!target || i >= target->subscribers.size()) return;
    // Copied because the call may clear or grow the vector, which would destroy the handlers while
    // they run.
    const Handlers handlers = target->subscribers[i];
    call(handlers);
  }
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdSettings settings, host::Log* errors)
    : settings_(std::move(settings)), errors_(errors) {}

// Keys are (due step, sequence number), so entries due together run in the order they were queued.
// Anything below 1 counts as 1: with deliveries_ at 4, a delay of 0 is due at 5.
void SimulatedAdNetwork::later(int32_t frames, std::function<void()> deliver) {
  pending_.emplace(std::pair{deliveries_ + std::max<int64_t>(frames, 1), nextSequence_++}, std::move(deliver));
}

void SimulatedAdNetwork::deliverPending() {
  // Counts first, so that work queued with delay 1 since the last call is due now. Work queued
  // during step 5 is due at 6 at the earliest and ends the loop.
  ++deliveries_;
  // What the deliveries schedule falls due in a later delivery, never in this one.
  while (!pending_.empty() && pending_.begin()->first.first <= deliveries_) {
    // Taken out before it runs: the closure may queue more entries, and the node keeps it alive
    // until it returns.
    auto node = pending_.extract(pending_.begin());
    node.mapped()();
  }
}

// Stops exceptions from script callbacks here, so one failing handler neither ends the delivery
// loop nor keeps later handlers from running. Without a log the error is swallowed.
void SimulatedAdNetwork::guarded(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    if (errors_) errors_->error(fmt::format("{} (advertising callback: {})", e.what(), what));
  } catch (...) {
    if (errors_) errors_->error(fmt::format("unknown error (advertising callback: {})", what));
  }
}

void SimulatedAdNetwork::forceNextLoad(AdFormat format, std::optional<std::string> unit, ForcedLoad outcome) {
  // An absent unit is stored under the empty string, which takeForcing reads as the whole format.
  // Outcomes queue up and are used one per request, oldest first.
  forcedLoads_[{format, unit.value_or("")}].push_back(std::move(outcome));
}

void SimulatedAdNetwork::forceNextShow(AdFormat format, std::optional<std::string> unit, ForcedShow outcome) {
  forcedShows_[{format, unit.value_or("")}].push_back(std::move(outcome));
}

namespace {
// The forcing for this unit, else the one for the whole format.
template <class T>
std::optional<T> takeForcing(std::map<std::pair<AdFormat, std::string>, std::deque<T>>& queues, AdFormat format,
                             const std::string& unit) {
  for (const std::string& key : {unit, std::string()}) {
    auto it = queues.find({format, key});
    if (it == queues.end()) continue;
    T taken = std::move(it->second.front());
    it->second.pop_front();
    // Removing drained queues keeps every queue in the map non-empty, which the call to front()
    // above relies on.
    if (it->second.empty()) queues.erase(it);
    return taken;
  }
  return std::nullopt;
}
}  // namespace

// Builds the outcome in layers: defaults, then the unit's configured behaviour, then any forced
// outcome. With loadFrames 3 configured, a forcing that sets just fill to false still takes 3
// frames and keeps the configured error. A forcing can also fill a unit that is not configured.
SimulatedAdNetwork::LoadOutcome SimulatedAdNetwork::decideLoad(AdFormat format, const std::string& unit) {
  LoadOutcome o;
  // An empty id is not a request any forcing can make good.
  if (unit.empty()) {
    // Returns before takeForcing, so a queued forcing is not used up by such a request.
    o.fill = false;
    o.error = "The ad unit id is empty.";
    return o;
  }
  UnitBehaviour b;
  if (!isConfiguredUnit(settings_.app, unit)) {
    b.fill = false;
    b.error = fmt::format("The ad unit \"{}\" is not configured.", unit);
  } else if (auto it = settings_.units.find(unit); it != settings_.units.end()) {
    b = it->second;
  }
  o = {b.fill, b.error, b.loadFrames, {b.response, b.paid, b.reward}};
  if (auto forced = takeForcing(forcedLoads_, format, unit)) {
    o.fill = forced->fill;
    if (forced->error) o.error = *forced->error;
    if (forced->loadFrames) o.loadFrames = *forced->loadFrames;
    if (forced->response) o.brought.response = forced->response;
    if (forced->paid) o.brought.paid = forced->paid;
    if (forced->reward) o.brought.reward = *forced->reward;
  }
  return o;
}

ForcedShow SimulatedAdNetwork::decideShow(AdFormat format, const std::string& unit) {
  // A forced outcome wins over personCloses_, which applies only when nothing is queued.
  if (auto forced = takeForcing(forcedShows_, format, unit)) return *forced;
  ForcedShow how;
  if (personCloses_) how.outcome = ForcedShow::Outcome::StayOpen;
  return how;
}

// Acts only on an ad whose Opened event has been delivered. The presentation ends when the queued
// Closed arrives, not in this call.
bool SimulatedAdNetwork::closeFullScreen() {
  const std::optional<AdFormat> open = fullScreenOpen();
  if (!open) return false;
  const uint64_t id = presenting_;
  const AdFormat format = *open;
  note(fmt::format("asked close {} #{} (by the person)", adFormatName(format), id));
  if (format == AdFormat::Rewarded) {
    const host::Reward reward = fullScreens_.at(id).brought.reward;
    // Queued before Closed with the same delay, so the sequence number makes the reward arrive
    // first.
    later(1, [this, format, id, reward] { deliverFullScreen(format, id, rewardEvent(reward), true); });
  }
  later(1, [this, format, id] { deliverFullScreen(format, id, plain(AdEvent::Closed), true); });
  return true;
}

bool SimulatedAdNetwork::clickBanner() {
  // Searching from the end picks the highest id, the newest banner that is both live and showing.
  const auto shown = std::find_if(banners_.rbegin(), banners_.rend(), [](const auto& b) { return b.second.live && b.second.showing; });
  if (shown == banners_.rend()) return false;
  const uint64_t id = shown->first;
  note(fmt::format("asked click banner #{} (by the person)", id));
  later(1, [this, id] { deliverBanner(id, plain(AdEvent::Clicked)); });
  return true;
}

bool SimulatedAdNetwork::clickFullScreen() {
  const std::optional<AdFormat> open = fullScreenOpen();
  if (!open) return false;
  note(fmt::format("asked click {} #{} (by the person)", adFormatName(*open), presenting_));
  // Passes false because a click neither opens nor closes anything.
  later(1, [this, format = *open, id = presenting_] { deliverFullScreen(format, id, plain(AdEvent::Clicked), false); });
  return true;
}

void SimulatedAdNetwork::setMainThreadEvents(bool on) {
  note(fmt::format("asked setMainThreadEvents {}", on));
  // The flag can be switched on but not off: a call with false is noted and changes nothing.
  if (on) mainThreadEvents_ = true;
}

void SimulatedAdNetwork::initialize(std::function<void(const host::InitializationStatus&)> done) {
  ++initializeCalls_;
  note("asked initialize");
  later(1, [this, done = std::move(done)] {
    // Set before the callback runs, so code inside it already sees the network as initialized.
    initialized_ = true;
    note("delivered initialized");
    if (done) guarded("initialized", [&] { done(host::InitializationStatus{true}); });
  });
}

// Destroyed banners stay in the map with live cleared, so a stale handle gives null here just as
// an unknown one does.
SimulatedAdNetwork::Banner* SimulatedAdNetwork::liveBanner(uint64_t id) {
  auto it = banners_.find(id);
  return it != banners_.end() && it->second.live ? &it->second : nullptr;
}
const SimulatedAdNetwork::Banner* SimulatedAdNetwork::liveBanner(uint64_t id) const {
  auto it = banners_.find(id);
  return it != banners_.end() && it->second.live ? &it->second : nullptr;
}

// Banners, interstitials and rewarded ads draw ids from one counter. The format test makes a
// handle of the wrong kind give null.
SimulatedAdNetwork::FullScreen* SimulatedAdNetwork::liveFullScreen(AdFormat format, uint64_t id) {
  auto it = fullScreens_.find(id);
  return it != fullScreens_.end() && it->second.live && it->second.format == format ? &it->second : nullptr;
}
const SimulatedAdNetwork::FullScreen* SimulatedAdNetwork::liveFullScreen(AdFormat format, uint64_t id) const {
  auto it = fullScreens_.find(id);
  return it != fullScreens_.end() && it->second.live && it->second.format == format ? &it->second : nullptr;
}

host::BannerView SimulatedAdNetwork::createBannerView(std::string_view unitId, host::AdSize, host::AdPosition position) {
  // An id of 0 means no ad in presenting_ and in raise, so the counter has to start above it.
  const uint64_t id = nextId_++;
  banners_[id].unit = std::string(unitId);
  note(fmt::format("asked createBannerView #{} {} standard {}", id, jsonText(std::string(unitId)),
                   position == host::AdPosition::Top ? "top" : "bottom"));
  return host::BannerView{id};
}

void SimulatedAdNetwork::load(host::BannerView view, const host::AdRequest& request) {
  const Banner* b = liveBanner(view.id);
  note(fmt::format("asked load banner #{} {} {}{}", view.id, jsonText(b ? b->unit : ""), keywordList(request.keywords),
                   b ? "" : " (no such view)"));
  // A request on a dead view is noted but not recorded, and it uses up no forced outcome.
  if (!b) return;
  requests_.push_back({AdFormat::Banner, b->unit, request.keywords, view.id});
  // Decided when asked rather than when delivered, so forced outcomes follow the order of requests
  // even if a later request completes sooner.
  LoadOutcome outcome = decideLoad(AdFormat::Banner, b->unit);
  later(outcome.loadFrames, [this, id = view.id, outcome] { deliverBannerLoad(id, outcome); });
}

void SimulatedAdNetwork::deliverBannerLoad(uint64_t id, const LoadOutcome& o) {
  const std::string what =
      o.fill ? fmt::format("banner #{} loaded", id) : fmt::format("banner #{} failedToLoad {}", id, jsonText(o.error));
  Banner* b = liveBanner(id);
  // The view may have been destroyed while the load was waiting.
  if (!b) return note("dropped " + what);
  // State changes before the handlers run, so responseInfo called from a loaded handler sees the
  // new ad. A failed load leaves an ad already on show as it was.
  if (o.fill) {
    b->showing = true;
    b->latest = o.brought;
  }
  note("delivered " + what);
  eachSubscriber<host::BannerEvents>([&] { return liveBanner(id); }, [&](const host::BannerEvents& h) {
    if (o.fill && h.loaded) guarded(what, h.loaded);
    if (!o.fill && h.failedToLoad) guarded(what, [&] { h.failedToLoad(host::LoadAdError{o.error}); });
  });
  // A banner that shows an ad records an impression on the next frame.
  if (o.fill && liveBanner(id)) {
    later(1, [this, id] { deliverBanner(id, plain(AdEvent::Impression)); });
    if (o.brought.paid) later(1, [this, id, paid = *o.brought.paid] { deliverBanner(id, paidEvent(paid)); });
  }
}

void SimulatedAdNetwork::deliverBanner(uint64_t id, const RaisedEvent& e) {
  const std::string what = fmt::format("banner #{} {}", id, eventText(e));
  if (!liveBanner(id)) return note("dropped " + what);
  note("delivered " + what);
  eachSubscriber<host::BannerEvents>([&] { return liveBanner(id); }, [&](const host::BannerEvents& h) {
    // Points into the copy of the handlers made by eachSubscriber, which lives until this call
    // returns.
    const std::function<void()>* plainHandler = nullptr;
    switch (e.event) {
      case AdEvent::Paid:
        if (h.paid) guarded(what, [&] { h.paid(e.paid); });
        break;
      case AdEvent::Impression: plainHandler = &h.impressionRecorded; break;
      case AdEvent::Clicked: plainHandler = &h.clicked; break;
      case AdEvent::Opened: plainHandler = &h.fullScreenOpened; break;
      case AdEvent::Closed: plainHandler = &h.fullScreenClosed; break;
      default: break;  // banners neither fail to open nor reward
    }
    if (plainHandler && *plainHandler) guarded(what, *plainHandler);
  });
}

void SimulatedAdNetwork::destroy(host::BannerView view) {
  Banner* b = liveBanner(view.id);
  note(fmt::format("asked destroy banner #{}{}", view.id, b ? "" : " (no such view)"));
  if (!b) return;
  // The record stays, so queued events find a dead view and are dropped. Clearing the flag also
  // ends a walk over its subscribers that is still under way.
  b->live = false;
  b->showing = false;
  b->subscribers.clear();
}

std::optional<host::ResponseInfo> SimulatedAdNetwork::responseInfo(host::BannerView view) const {
  const Banner* b = liveBanner(view.id);
  std::optional<host::ResponseInfo> info;
  // Needs a banner that is showing and whose latest filled load brought a response; otherwise the
  // answer is none.
  if (b && b->showing && b->latest.response) info = host::ResponseInfo{*b->latest.response};
  note(fmt::format("asked responseInfo banner #{} -> {}", view.id, info ? jsonText(info->text()) : "none"));
  return info;
}

void SimulatedAdNetwork::subscribe(host::BannerView view, host::BannerEvents events) {
  Banner* b = liveBanner(view.id);
  note(fmt::format("asked subscribe banner #{}{}", view.id, b ? "" : " (no such view)"));
  if (b) b->subscribers.push_back(std::move(events));
}

void SimulatedAdNetwork::requestFullScreen(AdFormat format, std::string unit, const host::AdRequest& request,
                                           std::function<void(uint64_t, std::optional<host::LoadAdError>)> done) {
  note(fmt::format("asked load {} {} {}", adFormatName(format), jsonText(unit), keywordList(request.keywords)));
  // Recorded even when the load will fail, with view 0 because no banner is involved.
  requests_.push_back({format, unit, request.keywords, 0});
  LoadOutcome o = decideLoad(format, unit);
  later(o.loadFrames, [this, format, unit = std::move(unit), o, done = std::move(done)] {
    if (o.fill) {
      // The id is drawn at delivery, and just for a filled load. The ad is stored before the
      // callback runs, so the callback can show it or subscribe to it at once.
      const uint64_t id = nextId_++;
      FullScreen& ad = fullScreens_[id];
      ad.format = format;
      ad.unit = unit;
      ad.brought = o.brought;
      const std::string what = fmt::format("{} #{} loaded {}", adFormatName(format), id, jsonText(unit));
      note("delivered " + what);
      guarded(what, [&] { done(id, std::nullopt); });
    } else {
      const std::string what = fmt::format("{} failedToLoad {} {}", adFormatName(format), jsonText(unit), jsonText(o.error));
      note("delivered " + what);
      // Id 0 names no ad, so using the handle of a failed load is answered as "no such ad".
      guarded(what, [&] { done(0, host::LoadAdError{o.error}); });
    }
  });
}

void SimulatedAdNetwork::showFullScreen(AdFormat format, uint64_t id) {
  FullScreen* ad = liveFullScreen(format, id);
  note(fmt::format("asked show {} #{}{}", adFormatName(format), id, ad ? "" : " (no such ad)"));
  shows_.push_back({format, id, ad ? ad->unit : ""});
  if (!ad) return;
  // Passes false so that a refusal leaves the presentation alone: showing the ad already on screen
  // again sends FailedToOpen for the same id, which would otherwise free the screen. Only the
  // pointer is captured, so `why` must be a string literal.
  const auto refuse = [&](const char* why) {
    later(1, [this, format, id, why] { deliverFullScreen(format, id, failedToOpenEvent(why), false); });
  };
  if (ad->shown) return refuse("The ad has already been shown.");
  if (presenting_ != 0) return refuse("Another full screen ad is already showing.");
  // The ad is used up from here on, even if it then fails to open.
  ad->shown = true;
  // Claimed at once so that a second show in the same frame is refused, while the opened flag
  // waits for the Opened event.
  presenting_ = id;
  presentingOpened_ = false;
  const ForcedShow how = decideShow(format, ad->unit);
  const auto at = [&](int32_t frames, RaisedEvent e) {
    later(frames, [this, format, id, e = std::move(e)] { deliverFullScreen(format, id, e, true); });
  };
  // Delivered with true, so the claim made above is released when the failure arrives.
  if (how.outcome == ForcedShow::Outcome::FailToOpen) return at(1, failedToOpenEvent(how.error));
  // Events due at the same step arrive in the order written here. A show asked at step 7 gives
  // Opened, Impression and any Paid at 8, then Reward and Closed at 9.
  at(1, plain(AdEvent::Opened));
  at(1, plain(AdEvent::Impression));
  if (ad->brought.paid) at(1, paidEvent(*ad->brought.paid));
  // The screen then stays taken until closeFullScreen, a raised Closed or FailedToOpen, or the
  // destruction of the ad frees it.
  if (how.outcome == ForcedShow::Outcome::StayOpen) return;
  if (format == AdFormat::Rewarded) at(2, rewardEvent(ad->brought.reward));
  at(2, plain(AdEvent::Closed));
}

void SimulatedAdNetwork::deliverFullScreen(AdFormat format, uint64_t id, const RaisedEvent& e, bool changesPresentation) {
  const std::string what = fmt::format("{} #{} {}", adFormatName(format), id, eventText(e));
  FullScreen* ad = liveFullScreen(format, id);
  if (!ad) return note("dropped " + what);
  // Done before any handler runs, so a handler for Closed can show the next ad without being
  // refused.
  if (changesPresentation) {
    if (e.event == AdEvent::Opened) {
      presenting_ = id;
      presentingOpened_ = true;
    } else if ((e.event == AdEvent::Closed || e.event == AdEvent::FailedToOpen) && presenting_ == id) {
      presenting_ = 0;
      presentingOpened_ = false;
    }
  }
  if (e.event == AdEvent::Reward) {
    // Empty until show stores a callback, so a reward raised before that is dropped. Interstitials
    // never have one.
    if (!ad->earned) return note("dropped " + what + " (never shown)");
    note("delivered " + what);
    // Copied because the callback may destroy the ad, which resets the stored function while it
    // would still be running.
    const host::RewardEarned earned = ad->earned;
    return guarded(what, [&] { earned(e.reward); });
  }
  note("delivered " + what);
  if (format != AdFormat::Interstitial) return;  // rewarded ads take no event handlers
  eachSubscriber<host::InterstitialEvents>([&] { return liveFullScreen(format, id); }, [&](const host::InterstitialEvents& h) {
    const std::function<void()>* plainHandler = nullptr;
    switch (e.event) {
      case AdEvent::Paid:
        if (h.paid) guarded(what, [&] { h.paid(e.paid); });
        break;
      case AdEvent::FailedToOpen:
        if (h.fullScreenFailedToOpen) guarded(what, [&] { h.fullScreenFailedToOpen(host::AdError{e.error}); });
        break;
      case AdEvent::Impression: plainHandler = &h.impressionRecorded; break;
      case AdEvent::Clicked: plainHandler = &h.clicked; break;
      case AdEvent::Opened: plainHandler = &h.fullScreenOpened; break;
      case AdEvent::Closed: plainHandler = &h.fullScreenClosed; break;
      case AdEvent::Reward: break;
    }
    if (plainHandler && *plainHandler) guarded(what, *plainHandler);
  });
}

// Events still queued for the ad are dropped on delivery, since it is no longer live.
void SimulatedAdNetwork::destroyFullScreen(AdFormat format, uint64_t id) {
  FullScreen* ad = liveFullScreen(format, id);
  note(fmt::format("asked destroy {} #{}{}", adFormatName(format), id, ad ? "" : " (no such ad)"));
  if (!ad) return;
  ad->live = false;
  ad->subscribers.clear();
  ad->earned = nullptr;
  // Frees the screen here because the Closed event that would have done so can no longer take
  // effect.
  if (presenting_ == id) {
    presenting_ = 0;
    presentingOpened_ = false;
  }
}

// Wraps the bare id in the typed handle. A null callback is accepted: the load still runs and its
// result goes nowhere.
void SimulatedAdNetwork::loadInterstitial(std::string_view unitId, const host::AdRequest& request,
                                          host::InterstitialLoaded done) {
  requestFullScreen(AdFormat::Interstitial, std::string(unitId), request,
                    [done = std::move(done)](uint64_t id, std::optional<host::LoadAdError> error) {
                      if (done) done(host::InterstitialAd{id}, std::move(error));
                    });
}

bool SimulatedAdNetwork::canShow(host::InterstitialAd ad) const {
  const FullScreen* f = liveFullScreen(AdFormat::Interstitial, ad.id);
  // Looks at this ad alone, so a show can still be refused while another ad holds the screen.
  const bool yes = f && !f->shown;
  note(fmt::format("asked canShow interstitial #{} -> {}", ad.id, yes));
  return yes;
}

void SimulatedAdNetwork::show(host::InterstitialAd ad) { showFullScreen(AdFormat::Interstitial, ad.id); }
void SimulatedAdNetwork::destroy(host::InterstitialAd ad) { destroyFullScreen(AdFormat::Interstitial, ad.id); }

std::optional<host::ResponseInfo> SimulatedAdNetwork::responseInfo(host::InterstitialAd ad) const {
  const FullScreen* f = liveFullScreen(AdFormat::Interstitial, ad.id);
  std::optional<host::ResponseInfo> info;
  // Unlike a banner's, this answer does not depend on being on show: it lasts from load until
  // destruction.
  if (f && f->brought.response) info = host::ResponseInfo{*f->brought.response};
  note(fmt::format("asked responseInfo interstitial #{} -> {}", ad.id, info ? jsonText(info->text()) : "none"));
  return info;
}

void SimulatedAdNetwork::subscribe(host::InterstitialAd ad, host::InterstitialEvents events) {
  FullScreen* f = liveFullScreen(AdFormat::Interstitial, ad.id);
  note(fmt::format("asked subscribe interstitial #{}{}", ad.id, f ? "" : " (no such ad)"));
  if (f) f->subscribers.push_back(std::move(events));
}

void SimulatedAdNetwork::loadRewarded(std::string_view unitId, const host::AdRequest& request, host::RewardedLoaded done) {
  requestFullScreen(AdFormat::Rewarded, std::string(unitId), request,
                    [done = std::move(done)](uint64_t id, std::optional<host::LoadAdError> error) {
                      if (done) done(host::RewardedAd{id}, std::move(error));
                    });
}

bool SimulatedAdNetwork::canShow(host::RewardedAd ad) const {
  const FullScreen* f = liveFullScreen(AdFormat::Rewarded, ad.id);
  const bool yes = f && !f->shown;
  note(fmt::format("asked canShow rewarded #{} -> {}", ad.id, yes));
  return yes;
}

void SimulatedAdNetwork::show(host::RewardedAd ad, host::RewardEarned earned) {
  // The callback is kept only for an ad that this show can open.
  if (FullScreen* f = liveFullScreen(AdFormat::Rewarded, ad.id); f && !f->shown) f->earned = std::move(earned);
  // Comes after the callback is stored, because this call marks the ad as shown and the test above
  // would then fail.
  showFullScreen(AdFormat::Rewarded, ad.id);
}

void SimulatedAdNetwork::destroy(host::RewardedAd ad) { destroyFullScreen(AdFormat::Rewarded, ad.id); }

std::optional<host::ResponseInfo> SimulatedAdNetwork::responseInfo(host::RewardedAd ad) const {
  const FullScreen* f = liveFullScreen(AdFormat::Rewarded, ad.id);
  std::optional<host::ResponseInfo> info;
  if (f && f->brought.response) info = host::ResponseInfo{*f->brought.response};
  note(fmt::format("asked responseInfo rewarded #{} -> {}", ad.id, info ? jsonText(info->text()) : "none"));
  return info;
}

// Aims at the newest live ad of the format, narrowed to one unit if given. True means that the
// event was queued; it is still dropped if the ad is destroyed before the next delivery.
bool SimulatedAdNetwork::raise(AdFormat format, const RaisedEvent& event, const std::optional<std::string>& unit) {
  uint64_t target = 0;
  if (format == AdFormat::Banner) {
    for (auto it = banners_.rbegin(); it != banners_.rend() && !target; ++it)
      if (it->second.live && (!unit || it->second.unit == *unit)) target = it->first;
  } else {
    for (auto it = fullScreens_.rbegin(); it != fullScreens_.rend() && !target; ++it)
      if (it->second.live && it->second.format == format && (!unit || it->second.unit == *unit)) target = it->first;
  }
  if (!target) {
    note(fmt::format("dropped {} {} (no live ad{})", adFormatName(format), eventText(event),
                     unit ? " of " + jsonText(*unit) : ""));
    return false;
  }
  if (format == AdFormat::Banner) later(1, [this, target, event] { deliverBanner(target, event); });
  else later(1, [this, format, target, event] { deliverFullScreen(format, target, event, true); });
  return true;
}

bool SimulatedAdNetwork::bannerShowing() const {
  return std::any_of(banners_.begin(), banners_.end(), [](const auto& b) { return b.second.live && b.second.showing; });
}

std::optional<AdFormat> SimulatedAdNetwork::fullScreenOpen() const {
  // An ad that has been asked to show but whose Opened has not arrived does not count as open.
  if (!presenting_ || !presentingOpened_) return std::nullopt;
  // The lookup cannot miss: presenting_ is set only to ids found live, and destroyed ads keep
  // their record in the map.
  return fullScreens_.at(presenting_).format;
}

// Counts by the live flag, since the map sizes also include destroyed ads.
int32_t SimulatedAdNetwork::liveCount(AdFormat format) const {
  if (format == AdFormat::Banner)
    return static_cast<int32_t>(std::count_if(banners_.begin(), banners_.end(), [](const auto& b) { return b.second.live; }));
  return static_cast<int32_t>(std::count_if(fullScreens_.begin(), fullScreens_.end(), [format](const auto& f) {
    return f.second.live && f.second.format == format;
  }));
}

}  // namespace engine
