// Checks of the run as a whole: the scene, the log, the store, the
// application's state and the data directory.
#include <cmath>

#include <fmt/format.h>

#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/session.h"

namespace engine {

namespace {

using nlohmann::json;

// Checks state that belongs to the run rather than to one object: the active scene, log lines,
// stored preferences, application settings, the quit request and files in the data directory. Each
// table row pairs a reader, which limits the JSON to forms the check can convert, with a check
// that reads the world or session and reports mismatches to the run. The checks choose how to
// compare by JSON type, so widening a reader means extending its check too.
bool isForcedFloat(const json& x) { return x.is_object() && x.size() == 1 && x.contains("float") && x["float"].is_number(); }

// Expected log lines, with "${dataDir}" standing for the run's data directory.
std::vector<std::string> expandLines(const json& lines, const std::filesystem::path& dataDir) {
  std::vector<std::string> out;
  const std::string dir = dataDir.string();
  for (const auto& l : lines) {
    std::string line = l.get<std::string>();
    // The search resumes after the inserted text, so a directory name that itself holds the
    // placeholder is not expanded again. The 10 below is the placeholder's length. With a
    // 6-character directory put in at position 5, the search goes on from 11.
    for (size_t at = line.find("${dataDir}"); at != std::string::npos; at = line.find("${dataDir}", at + dir.size()))
      line.replace(at, 10, dir);
    out.push_back(std::move(line));
  }
  return out;
}

void readLines(const json& v, const std::string& at, ScenarioReader& r) {
  // One bad line marks the whole list as bad, and a single problem is reported for it.
  bool ok = v.is_array();
  for (auto& line : v) ok = ok && line.is_string();
  if (!ok) r.problem(at, "expects a list of lines, each \"info: TEXT\" or \"error: TEXT\"");
}

void checkLog(const json& v, ScenarioRun& run) {
  const auto& recent = run.recentLog();
  // `next` moves only forward, so the wanted lines must appear in order but may have others
  // between them. With the log A, B, C, wanting A, C passes and C, A fails. An empty list always
  // passes.
  size_t next = 0;
  for (const std::string& want : expandLines(v, run.session.dataDir())) {
    while (next < recent.size() && recent[next] != want) ++next;
    // Stops at the first line not found, as the log is used up by then.
    if (next == recent.size())
      return run.fail(fmt::format("log: expected the line {} (in this order), found {}", json(want).dump(), json(recent).dump()));
    // Steps past the matched line, so a line wanted twice must be logged twice.
    ++next;
  }
}

void checkLogExact(const json& v, ScenarioRun& run) {
  const std::vector<std::string> want = expandLines(v, run.session.dataDir());
  // Unlike `log`, this needs the same lines in the same order with nothing between them; an empty
  // list demands an empty log.
  if (run.recentLog() != want)
    run.fail(fmt::format("logExact: expected {}, found {}", json(want).dump(), json(run.recentLog()).dump()));
}

void checkScene(const json& v, ScenarioRun& run) {
  const World& w = run.world;
  // A text is compared with the scene's name, a number with its index.
  const bool ok = v.is_string() ? w.scene().activeSceneName() == v.get<std::string>() : w.scene().activeSceneIndex() == v.get<int32_t>();
  if (!ok) run.fail(fmt::format("scene: expected {}, found \"{}\" (index {})", v.dump(), w.scene().activeSceneName(), w.scene().activeSceneIndex()));
}

// The type is part of the text, so a failure shows the difference between a stored int 1 and a
// stored float 1.
std::string describe(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return fmt::format("int {}", *i);
  if (auto* f = std::get_if<float>(&v)) return fmt::format("float {}", *f);
  return fmt::format("string {}", json(std::get<std::string>(v)).dump());
}

void checkOnePref(ScenarioRun& run, const std::string& key, const json& want) {
  // The entries are kept in a local because `found` points into them until the end of the
  // function.
  const auto entries = run.session.prefs().entries();
  const PrefValue* found = nullptr;
  for (auto& e : entries)
    if (e.key == key) found = &e.value;
  const std::string shown = found ? describe(*found) : "absent";
  // Null means the key must be absent, which differs from holding an empty text or 0.
  if (want.is_null()) {
    if (found) run.fail(fmt::format("pref: expected \"{}\" absent, found {}", key, shown));
    return;
  }
  bool ok = false;
  // The stored type must match too. A wanted 1 does not match a stored float 1; that takes 1.0 or
  // {"float": 1}.
  if (want.is_number_integer() && found && std::holds_alternative<int32_t>(*found)) {
    // Compares in 64 bits, so a wanted 4294967297 is not cut down to 1 and matched by mistake.
    ok = std::get<int32_t>(*found) == want.get<int64_t>();
  } else if ((want.is_number_float() || want.is_object()) && found && std::holds_alternative<float>(*found)) {
    // Both float forms end up as a double and are compared within a tolerance, since a stored
    // float seldom equals a decimal such as 0.1 exactly.
    const double w = want.is_object() ? want["float"].get<double>() : want.get<double>();
    ok = std::abs(std::get<float>(*found) - w) <= kScenarioTolerance;
  } else if (want.is_string() && found && std::holds_alternative<std::string>(*found)) {
    ok = std::get<std::string>(*found) == want.get<std::string>();
  }
  std::string wanted;
  if (want.is_number_integer()) wanted = fmt::format("int {}", want.get<int64_t>());
  else if (want.is_string()) wanted = fmt::format("string {}", want.dump());
  else wanted = fmt::format("float {}", want.is_object() ? want["float"].dump() : want.dump());
  if (!ok) run.fail(fmt::format("pref: expected \"{}\" = {}, found {}", key, wanted, shown));
}

void checkFile(const json& v, ScenarioRun& run) {
  for (auto& [name, want] : v.items()) {
    std::error_code ec;
    // With the error code the call does not throw; a lookup that fails returns false and counts as
    // missing. A directory of that name counts as existing.
    const bool exists = std::filesystem::exists(run.session.dataDir() / name, ec);
    if (exists != want["exists"].get<bool>())
      run.fail(fmt::format("file: expected \"{}\" to {}exist in the data directory, found it {}", name,
                           want["exists"].get<bool>() ? "" : "not ", exists ? "there" : "missing"));
  }
}

void checkQualityLevel(const json& v, ScenarioRun& run) {
  const int32_t q = run.world.application().qualityLevel();
  const auto& names = run.world.application().qualityNames();
  // An index outside the list gives an empty name instead of reading past the end, and the
  // comparison by index still works.
  const std::string name = q >= 0 && static_cast<size_t>(q) < names.size() ? names[static_cast<size_t>(q)] : "";
  const bool ok = v.is_string() ? v.get<std::string>() == name : v.get<int32_t>() == q;
  if (!ok) run.fail(fmt::format("qualityLevel: expected {}, found {} (\"{}\")", v.dump(), q, name));
}

// A check whose value must be of one JSON kind; `what` says which.
template <bool (json::*is)() const noexcept>
void readValue(const json& v, const std::string& at, ScenarioReader& r, const char* what) {
  // The JSON type test is a template argument, called here through a member pointer, so readers
  // with no other rule can share this function.
  if (!(v.*is)()) r.problem(at, what);
}

const CheckKind kRunChecks[] = {
    {"scene",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       // The 32-bit test matters because the check later reads the number as an int32_t.
       if (!v.is_string() && !isInt32Json(v)) r.problem(at, "expects a scene name or index");
     },
     checkScene},
    {"log", readLines, checkLog},
    {"logExact", readLines, checkLogExact},
    {"pref",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, [](const json& x) { return x.is_null() || x.is_number() || x.is_string() || isForcedFloat(x); },
               "a number, a text, {\"float\": N} or null");
     },
     [](const json& v, ScenarioRun& run) {
       for (auto& [k, want] : v.items()) checkOnePref(run, k, want);
     }},
    {"timeScale",
     [](const json& v, const std::string& at, ScenarioReader& r) { readValue<&json::is_number>(v, at, r, "expects a number"); },
     [](const json& v, ScenarioRun& run) {
       // Compared within a tolerance, and a difference of exactly that size still passes.
       if (std::abs(run.world.clock().timeScale() - v.get<double>()) > kScenarioTolerance)
         run.fail(fmt::format("timeScale: expected {}, found {}", v.dump(), run.world.clock().timeScale()));
     }},
    {"qualityLevel",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       if (!isInt32Json(v) && !v.is_string()) r.problem(at, "expects a quality index or name");
     },
     checkQualityLevel},
    {"targetFrameRate",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       if (!isInt32Json(v)) r.problem(at, "expects a whole number");
     },
     [](const json& v, ScenarioRun& run) {
       if (run.world.application().targetFrameRate() != v.get<int32_t>())
         run.fail(fmt::format("targetFrameRate: expected {}, found {}", v.dump(), run.world.application().targetFrameRate()));
     }},
    {"quit",
     [](const json& v, const std::string& at, ScenarioReader& r) { readValue<&json::is_boolean>(v, at, r, "expects true or false"); },
     [](const json& v, ScenarioRun& run) {
       if (run.world.quitRequested() != v.get<bool>())
         run.fail(fmt::format("quit: expected {}, found {}", v.dump(), run.world.quitRequested()));
     }},
    {"file",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       // The size of 1 rules out other members, so a misspelt extra option is reported instead of
       // ignored.
       r.mapOf(v, at, [](const json& x) { return x.is_object() && x.size() == 1 && x.contains("exists") && x["exists"].is_boolean(); },
               "{\"exists\": BOOL}");
     },
     checkFile},
};

}  // namespace

// The span refers to a static table, so it stays valid after the call.
std::span<const CheckKind> runChecks() { return kRunChecks; }

}  // namespace engine
