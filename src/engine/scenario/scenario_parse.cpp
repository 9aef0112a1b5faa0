#include <fstream>
#include <set>

#include <fmt/format.h>

#include "engine/ads/ad_scenario.h"
#include "engine/scenario/scenario.h"

namespace engine {

namespace {

using nlohmann::json;

struct Parser {
  std::string file;
  std::vector<Diagnostic> problems;

  void problem(const std::string& where, const std::string& what) { problems.push_back({file, where, what}); }

  bool allowOnly(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (auto& [k, v] : obj.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || k == a;
      if (!known) {
        problem(where, fmt::format("unknown member `{}`", k));
        ok = false;
      }
    }
    return ok;
  }

  std::optional<host::Vec3> vec3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      problem(where, fmt::format("expects [x, y, z], found {}", v.dump()));
      return std::nullopt;
    }
    return host::Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }

  std::optional<std::vector<host::Key>> keys(const json& v, const std::string& where) {
    std::vector<host::Key> out;
    auto one = [&](const json& k) {
      auto key = k.is_string() ? host::keyFromName(k.get<std::string>()) : std::nullopt;
      if (!key) {
        problem(where, fmt::format("expects a key \"A\"..\"Z\" or \"0\"..\"9\", found {}", k.dump()));
        return false;
      }
      out.push_back(*key);
      return true;
    };
    if (v.is_array()) {
      if (v.empty()) problem(where, "expects at least one key");
      for (auto& k : v)
        if (!one(k)) return std::nullopt;
    } else if (!one(v)) {
      return std::nullopt;
    }
    return out;
  }

  std::optional<int32_t> frames(const json& step, const std::string& where) {
    if (!step.contains("frames")) return 1;
    const json& f = step["frames"];
    if (!f.is_number_integer() || f.get<int64_t>() < 1 || f.get<int64_t>() > 100'000'000) {
      problem(where, fmt::format("`frames` expects a whole number of at least 1, found {}", f.dump()));
      return std::nullopt;
    }
    return f.get<int32_t>();
  }

  bool string(const json& step, const char* key, std::string& out, const std::string& where) {
    if (!step.contains(key) || !step[key].is_string() || step[key].get<std::string>().empty()) {
      problem(where, fmt::format("`{}` expects a non-empty text", key));
      return false;
    }
    out = step[key].get<std::string>();
    return true;
  }

  // Checks that an expectation's members are known and shaped right.
  void expectation(const json& e, const std::string& where) {
    if (!e.is_object()) return problem(where, "`expect` expects an object of checks");
    for (auto& [k, v] : e.items()) {
      const std::string at = where + ".expect." + k;
      auto mapOf = [&, &v = v](auto valueOk, const char* shape) {
        if (!v.is_object()) return problem(at, "expects an object {PATH: ...}");
        for (auto& [p, x] : v.items())
          if (!valueOk(x)) problem(at + "[\"" + p + "\"]", fmt::format("expects {}, found {}", shape, x.dump()));
      };
      if (k == "scene") {
        if (!v.is_string() && !v.is_number_integer()) problem(at, "expects a scene name or index");
      } else if (k == "log" || k == "logExact") {
        bool ok = v.is_array();
        for (auto& line : v) ok = ok && line.is_string();
        if (!ok) problem(at, "expects a list of lines, each \"info: TEXT\" or \"error: TEXT\"");
      } else if (k == "active" || k == "exists") {
        mapOf([](const json& x) { return x.is_boolean(); }, "true or false");
      } else if (k == "pref") {
        mapOf([](const json& x) { return x.is_null() || x.is_number() || x.is_string() || isForcedFloat(x); },
              "a number, a text, {\"float\": N} or null");
      } else if (k == "position") {
        mapOf([](const json& x) { return x.is_array() && x.size() == 3 && x[0].is_number() && x[1].is_number() && x[2].is_number(); },
              "[x, y, z]");
      } else if (k == "field") {
        mapOf([](const json& x) {
                auto one = [](const json& f) {
                  return f.is_object() && f.size() == 3 && f.contains("script") && f["script"].is_string() &&
                         f.contains("name") && f["name"].is_string() && f.contains("value");
                };
                if (x.is_array()) {
                  for (auto& f : x)
                    if (!one(f)) return false;
                  return !x.empty();
                }
                return one(x);
              },
              "{\"script\": CLASS, \"name\": FIELD, \"value\": V}");
      } else if (k == "text") {
        mapOf([](const json& x) { return x.is_string(); }, "a text");
      } else if (k == "slider" || k == "scrollbar") {
        mapOf([](const json& x) { return x.is_number(); }, "a number");
      } else if (k == "mixer") {
        if (!v.is_object()) problem(at, "expects an object {\"ASSET/PARAMETER\": NUMBER}");
        else
          for (auto& [p, x] : v.items())
            if (!x.is_number() || p.find('/') == std::string::npos)
              problem(at + "[\"" + p + "\"]", "expects \"ASSET/PARAMETER\": NUMBER");
      } else if (k == "enabled") {
        mapOf([](const json& x) { return x.is_object() && x.size() == 2 && x.contains("component") &&
                                         x["component"].is_string() && x.contains("value") && x["value"].is_boolean(); },
              "{\"component\": TYPE, \"value\": BOOL}");
      } else if (k == "scale") {
        mapOf([](const json& x) { return x.is_array() && x.size() == 3 && x[0].is_number() && x[1].is_number() && x[2].is_number(); },
              "[x, y, z]");
      } else if (k == "anchoredPosition") {
        mapOf([](const json& x) { return x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number(); }, "[x, y]");
      } else if (k == "played") {
        mapOf([](const json& x) {
                if (!x.is_array()) return false;
                for (auto& c : x)
                  if (!c.is_string()) return false;
                return true;
              },
              "a list of clip names");
      } else if (k == "ads") {
        for (auto& d : validateAdCheck(v, file, at)) problems.push_back(d);
      } else if (k == "file") {
        mapOf([](const json& x) { return x.is_object() && x.size() == 1 && x.contains("exists") && x["exists"].is_boolean(); },
              "{\"exists\": BOOL}");
      } else if (k == "timeScale") {
        if (!v.is_number()) problem(at, "expects a number");
      } else if (k == "qualityLevel") {
        if (!v.is_number_integer() && !v.is_string()) problem(at, "expects a quality index or name");
      } else if (k == "targetFrameRate") {
        if (!v.is_number_integer()) problem(at, "expects a whole number");
      } else if (k == "quit") {
        if (!v.is_boolean()) problem(at, "expects true or false");
      } else {
        problem(where + ".expect", fmt::format("unknown check `{}`", k));
      }
    }
  }

  static bool isForcedFloat(const json& x) { return x.is_object() && x.size() == 1 && x.contains("float") && x["float"].is_number(); }

  std::optional<ScenarioStep> step(const json& s, const std::string& where) {
    ScenarioStep st;
    st.where = where;
    if (!s.is_object() || s.empty()) {
      problem(where, "a step is an object such as {\"frames\": N} or {\"press\": \"Z\"}");
      return std::nullopt;
    }
    const size_t before = problems.size();
    if (s.contains("expect")) {
      st.kind = ScenarioStep::Kind::Expect;
      allowOnly(s, where, {"expect"});
      expectation(s["expect"], where);
      st.expect = s["expect"];
    } else if (s.contains("press")) {
      st.kind = ScenarioStep::Kind::Press;
      allowOnly(s, where, {"press", "frames"});
      if (auto k = keys(s["press"], where + ".press")) st.keys = *k;
    } else if (s.contains("hold")) {
      st.kind = ScenarioStep::Kind::Hold;
      allowOnly(s, where, {"hold", "frames"});
      if (auto k = keys(s["hold"], where + ".hold")) st.keys = *k;
    } else if (s.contains("pointer")) {
      st.kind = ScenarioStep::Kind::Pointer;
      allowOnly(s, where, {"pointer", "at", "frames"});
      const json& p = s["pointer"];
      if (p == "down") st.phase = ScenarioStep::PointerPhase::Down;
      else if (p == "drag") st.phase = ScenarioStep::PointerPhase::Drag;
      else if (p == "up") st.phase = ScenarioStep::PointerPhase::Up;
      else problem(where + ".pointer", fmt::format("expects \"down\", \"drag\" or \"up\", found {}", p.dump()));
      const json at = s.value("at", json());
      if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
        problem(where + ".at", "expects [x, y] in screen pixels");
      else
        st.at = {at[0].get<float>(), at[1].get<float>()};
    } else if (s.contains("call")) {
      st.kind = ScenarioStep::Kind::Call;
      allowOnly(s, where, {"call", "script", "command", "arg", "frames"});
      string(s, "call", st.path, where);
      string(s, "script", st.script, where);
      string(s, "command", st.command, where);
      if (s.contains("arg")) {
        const json& a = s["arg"];
        if (!a.is_boolean() && !a.is_number() && !a.is_string()) problem(where + ".arg", "expects a bool, a number or a text");
        st.arg = a;
      }
    } else if (s.contains("set")) {
      st.kind = ScenarioStep::Kind::Set;
      allowOnly(s, where, {"set", "position", "active", "frames"});
      string(s, "set", st.path, where);
      if (s.contains("position")) st.position = vec3(s["position"], where + ".position");
      if (s.contains("active")) {
        if (s["active"].is_boolean()) st.active = s["active"].get<bool>();
        else problem(where + ".active", "expects true or false");
      }
      if (!s.contains("position") && !s.contains("active")) problem(where, "`set` needs `position` or `active`");
    } else if (s.contains("click")) {
      st.kind = ScenarioStep::Kind::Click;
      allowOnly(s, where, {"click", "frames"});
      string(s, "click", st.path, where);
    } else if (s.contains("slider") || s.contains("scrollbar")) {
      const char* key = s.contains("slider") ? "slider" : "scrollbar";
      st.kind = s.contains("slider") ? ScenarioStep::Kind::Slider : ScenarioStep::Kind::Scrollbar;
      allowOnly(s, where, {key, "value", "frames"});
      string(s, key, st.path, where);
      if (!s.contains("value") || !s["value"].is_number()) problem(where + ".value", "expects a number");
      else st.value = s["value"].get<float>();
    } else if (s.contains("ad")) {
      st.kind = ScenarioStep::Kind::Ad;
      for (auto& d : validateAdStep(s, file, where)) problems.push_back(d);
      st.expect = s;
    } else if (s.contains("frames")) {
      st.kind = ScenarioStep::Kind::Frames;
      allowOnly(s, where, {"frames"});
    } else {
      problem(where, fmt::format("unknown step {}", s.dump()));
      return std::nullopt;
    }
    if (st.kind != ScenarioStep::Kind::Expect) {
      if (auto f = frames(s, where)) st.frames = *f;
    }
    if (problems.size() != before) return std::nullopt;
    return st;
  }
};

}  // namespace

std::variant<Scenario, std::vector<Diagnostic>> parseScenario(const std::filesystem::path& file,
                                                              const std::filesystem::path& defaultProject) {
  Parser p{file.string(), {}};
  std::ifstream in(file);
  if (!in) return std::vector<Diagnostic>{{file.string(), "", "cannot be read"}};
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {  // a syntax error, or a number out of range
    return std::vector<Diagnostic>{{file.string(), "", std::string("is not valid JSON: ") + e.what()}};
  }
  if (!doc.is_object()) return std::vector<Diagnostic>{{file.string(), "", "a scenario is a JSON object"}};

  Scenario sc;
  sc.file = file;
  sc.name = file.stem().string();
  p.allowOnly(doc, "", {"name", "description", "project", "scene", "dt", "dataDir", "prefs", "files", "steps"});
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
    if (s.is_string() || (s.is_number_integer() && s.get<int64_t>() >= 0)) sc.scene = s;
    else p.problem("scene", "expects a scene name or index");
  }
  if (doc.contains("dt")) {
    const json& d = doc["dt"];
    if (d.is_number() && d.get<double>() > 0 && d.get<double>() <= 10) sc.dt = d.get<double>();
    else p.problem("dt", "expects a number of seconds above 0 and at most 10");
  }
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
        if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
          sc.prefs.emplace_back(k, v.get<int32_t>());
        else if (v.is_number_float()) sc.prefs.emplace_back(k, v.get<float>());
        else if (v.is_string()) sc.prefs.emplace_back(k, v.get<std::string>());
        else if (Parser::isForcedFloat(v)) sc.prefs.emplace_back(k, v["float"].get<float>());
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
      if (auto st = p.step(doc["steps"][i], fmt::format("steps[{}]", i))) sc.steps.push_back(std::move(*st));
  }
  if (!p.problems.empty()) return p.problems;
  return sc;
}

}  // namespace engine
