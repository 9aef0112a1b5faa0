#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "engine/project/json_document.h"
#include "engine/project/json_numbers.h"
#include "engine/io/input_file.h"
#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"

namespace engine {

namespace {

using nlohmann::json;

bool isForcedFloat(const json& x) { return x.is_object() && x.size() == 1 && x.contains("float") && x["float"].is_number(); }

std::optional<int32_t> frames(const json& step, const std::string& where, ScenarioReader& r) {
  if (!step.contains("frames")) return 1;
  const json& f = step["frames"];
  if (!f.is_number_integer() || f.get<int64_t>() < 1 || f.get<int64_t>() > 100'000'000) {
    r.problem(where, fmt::format("`frames` expects a whole number of at least 1, found {}", f.dump()));
    return std::nullopt;
  }
  return f.get<int32_t>();
}

bool isFrameTime(const json& d) { return d.is_number() && d.get<double>() > 0 && d.get<double>() <= 10; }

// A step's own frame time: one for all its frames, or one per frame.
std::vector<double> frameTimes(const json& d, int32_t frames, const std::string& where, ScenarioReader& r) {
  if (isFrameTime(d)) return {d.get<double>()};
  if (d.is_array() && d.size() == static_cast<size_t>(frames) && std::all_of(d.begin(), d.end(), isFrameTime))
    return d.get<std::vector<double>>();
  r.problem(where + ".dt", fmt::format("expects seconds above 0 and at most 10, or a list of {} such numbers, one per frame", frames));
  return {};
}

// A true-or-false member `key` of `doc`, when it is there; `prefix` places it in messages.
void readFlag(const json& doc, const char* key, const std::string& prefix, ScenarioReader& r, bool& out) {
  if (!doc.contains(key)) return;
  if (doc[key].is_boolean()) out = doc[key].get<bool>();
  else r.problem(prefix + key, "expects true or false");
}

// A recording's digests, eight hex digits for each frame of the step.
std::vector<uint32_t> digests(const json& d, int32_t frames, const std::string& where, ScenarioReader& r) {
  if (!d.is_array() || d.size() != static_cast<size_t>(frames) || !std::all_of(d.begin(), d.end(), isDigestJson)) {
    r.problem(where + ".digests", fmt::format("expects a list of {} digests of eight hex digits, one per frame", frames));
    return {};
  }
  std::vector<uint32_t> out;
  for (const json& x : d) out.push_back(static_cast<uint32_t>(std::stoul(x.get<std::string>(), nullptr, 16)));
  return out;
}

// Checks that an expectation's members are known checks and shaped right.
void readExpectation(const json& e, const std::string& where, ScenarioReader& r) {
  if (!e.is_object()) return r.problem(where, "`expect` expects an object of checks");
  for (auto& [k, v] : e.items()) {
    if (const CheckKind* check = findCheckKind(k)) check->read(v, where + ".expect." + k, r);
    else r.problem(where + ".expect", fmt::format("unknown check `{}`", k));
  }
}

// Every number in a scenario is used as a 32-bit float or fits one: one
// that does not is refused where it is, not left to the run.
void refuseNumbersBeyondFloats(const json& v, const std::string& place, ScenarioReader& r) {
  float f = 0;
  if (v.is_number() && !files::readFloat(v, f)) {
    r.problem(place, fmt::format("the number {} is out of the 32-bit float range", v.dump()));
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) refuseNumbersBeyondFloats(v[i], fmt::format("{}[{}]", place, i), r);
  } else if (v.is_object()) {
    for (const auto& [k, x] : v.items()) refuseNumbersBeyondFloats(x, files::memberPlace(place, k), r);
  }
}

std::optional<ScenarioStep> readStep(const json& s, const std::string& where, ScenarioReader& r) {
  ScenarioStep st;
  st.where = where;
  if (!s.is_object() || s.empty()) {
    r.problem(where, "a step is an object such as {\"frames\": N} or {\"press\": \"Z\"}");
    return std::nullopt;
  }
  const size_t before = r.problems().size();
  if (s.contains("expect")) {
    r.allowOnly(s, where, {"expect"});
    readExpectation(s["expect"], where, r);
    st.data = s["expect"];
  } else if (const StepKind* kind = findStepKind(s)) {
    st.kind = kind;
    json body = s;  // `dt`, `digests` and `untilSceneChanges` go with any step that runs frames
    body.erase("dt");
    body.erase("digests");
    body.erase("untilSceneChanges");
    kind->read(body, where, r);
    if (auto f = frames(s, where, r)) st.frames = *f;
    if (s.contains("dt")) st.dt = frameTimes(s["dt"], st.frames, where, r);
    if (s.contains("digests")) st.digests = digests(s["digests"], st.frames, where, r);
    readFlag(s, "untilSceneChanges", where + ".", r, st.untilSceneChanges);
    st.data = std::move(body);
  } else {
    r.problem(where, fmt::format("unknown step {}", s.dump()));
    return std::nullopt;
  }
  if (r.problems().size() != before) return std::nullopt;
  return st;
}

}  // namespace

std::variant<Scenario, std::vector<Diagnostic>> parseScenario(const std::filesystem::path& file,
                                                              const std::filesystem::path& defaultProject) {
  ScenarioReader p{file.string()};
  InputFile<std::string> text = readInputFile(file);
  if (!text.ok()) {
    const std::string reason = isRefusedInput(text.failure) ? ": " + describeInputFailure(text.failure) : "";
    return std::vector<Diagnostic>{{file.string(), "", "cannot be read" + reason}};
  }
  auto parsed = files::JsonDocument::read(text.bytes);
  if (auto* failure = std::get_if<files::JsonDocument::Failure>(&parsed))
    return std::vector<Diagnostic>{{file.string(), "", failure->notValidJson()}};
  const auto& document = *std::get<std::unique_ptr<files::JsonDocument>>(parsed);
  const json doc(document.root());
  if (!doc.is_object()) return std::vector<Diagnostic>{{file.string(), "", "a scenario is a JSON object"}};
  for (const auto& repeat : document.repeats())
    p.problem(repeat.place, fmt::format("member `{}` appears more than once", repeat.name));
  refuseNumbersBeyondFloats(doc, "", p);

  Scenario sc;
  sc.file = file;
  sc.name = file.stem().string();
  p.allowOnly(doc, "", {"$schema", "name", "description", "project", "scene", "dt", "dataDir", "prefs", "files", "personClosesAds", "steps"});
  const auto dir = file.parent_path();
  if (doc.contains("name")) {
    if (doc["name"].is_string()) sc.name = doc["name"].get<std::string>();
    else p.problem("name", "expects a text");
  }
  if (doc.contains("project")) {
    if (doc["project"].is_string()) sc.project = dir / doc["project"].get<std::string>();
    else p.problem("project", "expects a path relative to the scenario file");
  } else {
    sc.project = defaultProject;
  }
  if (doc.contains("scene")) {
    const json& s = doc["scene"];
    if (s.is_string() || (isInt32Json(s) && s.get<int64_t>() >= 0)) sc.scene = s;
    else p.problem("scene", "expects a scene name or index");
  }
  if (doc.contains("dt")) {
    const json& d = doc["dt"];
    if (d.is_number() && d.get<double>() > 0 && d.get<double>() <= 10) sc.dt = d.get<double>();
    else p.problem("dt", "expects a number of seconds above 0 and at most 10");
  }
  readFlag(doc, "personClosesAds", "", p, sc.personClosesAds);
  if (doc.contains("dataDir")) {
    if (doc["dataDir"].is_string()) sc.dataDir = dir / doc["dataDir"].get<std::string>();
    else p.problem("dataDir", "expects a path relative to the scenario file");
  }
  if (doc.contains("prefs")) {
    const json& prefs = doc["prefs"];
    if (!prefs.is_object()) {
      p.problem("prefs", "expects an object {KEY: VALUE}");
    } else {
      for (auto& [k, v] : prefs.items()) {
        if (isInt32Json(v))
          sc.prefs.emplace_back(k, v.get<int32_t>());
        else if (v.is_number_float()) sc.prefs.emplace_back(k, v.get<float>());
        else if (v.is_string()) sc.prefs.emplace_back(k, v.get<std::string>());
        else if (isForcedFloat(v)) sc.prefs.emplace_back(k, v["float"].get<float>());
        else p.problem("prefs[\"" + k + "\"]", fmt::format("expects a 32-bit integer, a number, a text or {{\"float\": N}}, found {}", v.dump()));
      }
    }
  }
  if (doc.contains("files")) {
    const json& files = doc["files"];
    if (!files.is_object()) p.problem("files", "expects an object {NAME IN THE DATA DIRECTORY: SOURCE FILE}");
    else
      for (auto& [name, source] : files.items()) {
        const std::filesystem::path target(name);
        if (name.empty() || target.is_absolute() || target.lexically_normal().string().starts_with(".."))
          p.problem("files[\"" + name + "\"]", "expects a name inside the data directory");
        else if (!source.is_string() || !std::filesystem::is_regular_file(dir / source.get<std::string>()))
          p.problem("files[\"" + name + "\"]", "expects the path of an existing file, relative to the scenario file");
        else
          sc.files.emplace_back(name, dir / source.get<std::string>());
      }
  }
  if (!doc.contains("steps") || !doc["steps"].is_array()) {
    p.problem("steps", "expects a list of steps");
  } else {
    for (size_t i = 0; i < doc["steps"].size(); ++i)
      if (auto st = readStep(doc["steps"][i], fmt::format("steps[{}]", i), p)) sc.steps.push_back(std::move(*st));
  }
  if (!p.problems().empty()) return p.problems();
  return sc;
}

}  // namespace engine
