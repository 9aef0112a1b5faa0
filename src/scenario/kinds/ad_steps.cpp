// The ad steps of scenarios: forcing how loads and shows end, and raising
// events on live ads.
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "engine/project/diagnostics.h"
#include "scenario/kinds/ad_scenario.h"

namespace engine {

namespace {

using nlohmann::json;

// Selects which of StepChecker's member checks runs: how a load ends, how a show ends, or an event
// raised on a live ad.
enum class StepKind { Load, Show, Event };

struct StepShape {
  StepKind kind;
  std::set<std::string> members;  // besides "ad", "format", "unit" and the runner's "frames"
};

// The events that carry data are matched before the general adEventFromName case. That case gives
// an empty member set, under which "value" or "amount" would be reported as unknown. A name
// matching nothing yields nullopt.
std::optional<StepShape> shapeOf(const std::string& ad) {
  if (ad == "fill") return StepShape{StepKind::Load, {"loadFrames", "response", "paid", "reward"}};
  if (ad == "fail") return StepShape{StepKind::Load, {"loadFrames", "error"}};
  if (ad == "nextShow") return StepShape{StepKind::Show, {"outcome", "error"}};
  if (ad == "paid") return StepShape{StepKind::Event, {"value", "currency"}};
  if (ad == "failedToOpen") return StepShape{StepKind::Event, {"error"}};
  if (ad == "reward") return StepShape{StepKind::Event, {"type", "amount"}};
  if (adEventFromName(ad)) return StepShape{StepKind::Event, {}};
  return std::nullopt;
}

// The contains test must come first, because operator[] on a const json object requires the key to
// exist.
bool isText(const json& step, const char* key) { return step.contains(key) && step[key].is_string(); }

// Accepts integers from 0 to INT64_MAX. The unsigned test runs before the conversion to int64_t,
// so 9223372036854775808 is refused there while 9223372036854775807 passes.
bool isAdValue(const json& v) {
  return v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) &&
         v.get<int64_t>() >= 0;
}

// Checks one step and collects its problems. report_ holds a pointer to this object's problems_,
// so a copy would report into the original's list. Use one instance per step: check never clears
// problems_, and a second call would return the first call's findings too.
class StepChecker {
 public:
  StepChecker(std::string file, std::string where)
      : report_{std::move(file), &problems_, {}}, where_(std::move(where)) {}

  // Returns early only when "ad" is missing, not a text or unknown, since without a shape there is
  // no member set to test against. Past that point it keeps going, so one call can report several
  // problems.
  std::vector<Diagnostic> check(const json& step) {
    if (!step.is_object() || !step.contains("ad") || !step["ad"].is_string()) {
      problem("", "an ad step is an object {\"ad\": WHAT, \"format\": FORMAT, ...}");
      return problems_;
    }
    const std::string ad = step["ad"].get<std::string>();
    const auto shape = shapeOf(ad);
    if (!shape) {
      problem(".ad", fmt::format("expects \"fill\", \"fail\", \"nextShow\" or an event ({}), found {}", eventList(),
                                 json(ad).dump()));
      return problems_;
    }
    for (auto& [key, value] : step.items())
      if (key != "ad" && key != "format" && key != "unit" && key != "frames" && !shape->members.count(key))
        problem("", fmt::format("unknown member `{}` for an {} step", key, json(ad).dump()));

    // By name: the checks below only compare it.
    const std::string format = isText(step, "format") ? step["format"].get<std::string>() : "";
    // Required of every kind of step, because applyAdStep reads and dereferences the format
    // without testing it.
    if (!adFormatFromName(format)) problem(".format", "expects \"banner\", \"interstitial\" or \"rewarded\"");
    // The unit may be left out, but an empty one is refused; applyAdStep turns an absent unit into
    // nullopt.
    if (step.contains("unit") && !(step["unit"].is_string() && !step["unit"].get<std::string>().empty()))
      problem(".unit", "expects a non-empty unit id");

    if (shape->kind == StepKind::Load) load(step, format);
    else if (shape->kind == StepKind::Show) show(step, format);
    else event(step, *adEventFromName(ad), format);
    return problems_;
  }

 private:
  void problem(const std::string& place, std::string what) { report_.add(where_ + place, std::move(what)); }

  static std::string eventList() {
    std::string s;
    // Counts from 0 up to Reward, so the text relies on AdEvent having no gaps and on Reward being
    // its last value.
    for (int i = 0; i <= static_cast<int>(AdEvent::Reward); ++i)
      s += (i ? ", " : "") + json(std::string(adEventName(static_cast<AdEvent>(i)))).dump();
    return s;
  }

  // Serves both "fill" and "fail". Every member is optional, so each is tested only when present;
  // one that belongs to the other step has already been reported as unknown by check.
  void load(const json& step, const std::string& format) {
    if (step.contains("loadFrames")) {
      const json& f = step["loadFrames"];
      // The upper bound also keeps the value within the int32_t that applyAdStep reads it as.
      if (!f.is_number_integer() || f.get<int64_t>() < 1 || f.get<int64_t>() > 100'000)
        problem(".loadFrames", "expects a whole number from 1 to 100000, found " + f.dump());
    }
    if (step.contains("error") && !step["error"].is_string()) problem(".error", "expects a text");
    if (step.contains("response") && !step["response"].is_string()) problem(".response", "expects a text");
    if (step.contains("paid")) {
      const json& p = step["paid"];
      // Two members in all, with both names present, rules out extras. The && order lets the
      // currency be read as a string only after isText has confirmed it.
      if (!(p.is_object() && p.size() == 2 && p.contains("value") && isAdValue(p["value"]) && isText(p, "currency") &&
            !p["currency"].get<std::string>().empty()))
        problem(".paid", "expects {\"value\": WHOLE NUMBER of at least 0, \"currency\": CODE}, found " + p.dump());
    }
    if (step.contains("reward")) {
      const json& r = step["reward"];
      if (!(r.is_object() && r.size() == 2 && isText(r, "type") && r.contains("amount") && r["amount"].is_number()))
        problem(".reward", "expects {\"type\": TEXT, \"amount\": NUMBER}, found " + r.dump());
      // Names the two wrong formats and does not test for "rewarded", so an unrecognised format,
      // already reported by check, draws no second problem here.
      if (format == "banner" || format == "interstitial") problem(".reward", "only rewarded ads carry a reward");
    }
  }

  void show(const json& step, const std::string& format) {
    if (format == "banner") problem(".format", "`nextShow` is for \"interstitial\" or \"rewarded\"");
    // A missing outcome becomes null, which matches none of the accepted texts, so the member is
    // in effect required.
    const json outcome = step.value("outcome", json());
    if (outcome != "close" && outcome != "stayOpen" && outcome != "failToOpen")
      problem(".outcome", "expects \"close\", \"stayOpen\" or \"failToOpen\", found " + outcome.dump());
    if (step.contains("error")) {
      if (!step["error"].is_string()) problem(".error", "expects a text");
      else if (outcome != "failToOpen") problem(".error", "only a \"failToOpen\" outcome takes an error");
    }
  }

  // The data members of an event are required, unlike those of a load, because applyAdStep reads
  // them without asking whether they exist.
  void event(const json& step, AdEvent e, const std::string& format) {
    if (format == "banner" && (e == AdEvent::FailedToOpen || e == AdEvent::Reward))
      problem(".ad", fmt::format("a banner has no {} event", adEventName(e)));
    if (format == "interstitial" && e == AdEvent::Reward) problem(".ad", "only rewarded ads reward");
    if (e == AdEvent::Paid) {
      if (!step.contains("value") || !isAdValue(step["value"])) problem(".value", "expects a whole number of at least 0");
      if (!isText(step, "currency") || step["currency"].get<std::string>().empty())
        problem(".currency", "expects a currency code text");
    } else if (e == AdEvent::FailedToOpen) {
      if (!isText(step, "error")) problem(".error", "expects the ad error's text");
    } else if (e == AdEvent::Reward) {
      if (!isText(step, "type")) problem(".type", "expects the reward's type text");
      if (!step.contains("amount") || !step["amount"].is_number()) problem(".amount", "expects a number");
    }
  }

  std::vector<Diagnostic> problems_;
  files::Reporter report_;
  std::string where_;
};

}  // namespace

std::vector<Diagnostic> validateAdStep(const json& step, const std::string& file, const std::string& where) {
  return StepChecker(file, where).check(step);
}

// Turns the step into a ForcedLoad, ForcedShow or RaisedEvent and hands it to the network. The
// validation up front is what permits the unchecked reads that follow. Forcings return empty once
// handed over; only raising an event can report that it found no ad.
std::string applyAdStep(SimulatedAdNetwork& network, const json& step) {
  if (!validateAdStep(step, "", "").empty()) return "the ad step is not well formed";
  const std::string ad = step["ad"].get<std::string>();
  const AdFormat format = *adFormatFromName(step["format"].get<std::string>());
  const std::optional<std::string> unit =
      step.contains("unit") ? std::optional(step["unit"].get<std::string>()) : std::nullopt;

  if (ad == "fill" || ad == "fail") {
    ForcedLoad f;
    f.fill = ad == "fill";
    // Members left out of the step keep the values a new ForcedLoad starts with.
    if (step.contains("error")) f.error = step["error"].get<std::string>();
    if (step.contains("loadFrames")) f.loadFrames = step["loadFrames"].get<int32_t>();
    if (step.contains("response")) f.response = step["response"].get<std::string>();
    if (step.contains("paid")) f.paid = host::AdValue{step["paid"]["value"].get<int64_t>(), step["paid"]["currency"].get<std::string>()};
    if (step.contains("reward")) f.reward = host::Reward{step["reward"]["type"].get<std::string>(), step["reward"]["amount"].get<double>()};
    network.forceNextLoad(format, unit, std::move(f));
    return {};
  }
  if (ad == "nextShow") {
    ForcedShow s;
    const std::string outcome = step["outcome"].get<std::string>();
    // The last branch stands for "close" alone, as validation admits no fourth outcome.
    s.outcome = outcome == "stayOpen"     ? ForcedShow::Outcome::StayOpen
                : outcome == "failToOpen" ? ForcedShow::Outcome::FailToOpen
                                          : ForcedShow::Outcome::Close;
    if (step.contains("error")) s.error = step["error"].get<std::string>();
    network.forceNextShow(format, unit, std::move(s));
    return {};
  }
  RaisedEvent e;
  e.event = *adEventFromName(ad);
  if (e.event == AdEvent::Paid) e.paid = {step["value"].get<int64_t>(), step["currency"].get<std::string>()};
  if (e.event == AdEvent::FailedToOpen) e.error = step["error"].get<std::string>();
  if (e.event == AdEvent::Reward) e.reward = {step["type"].get<std::string>(), step["amount"].get<double>()};
  // A false result becomes the step's failure text. Raising "paid" for unit "u1" without a match
  // gives: expected a live banner ad of unit "u1" to raise `paid` on, found none.
  if (network.raise(format, e, unit)) return {};
  return fmt::format("expected a live {} ad{} to raise `{}` on, found none", adFormatName(format),
                     unit ? " of unit " + json(*unit).dump() : "", ad);
}

}  // namespace engine
