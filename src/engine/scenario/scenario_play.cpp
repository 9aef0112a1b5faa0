#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/scenario/scenario.h"
#include "engine/ads/ad_scenario.h"
#include "engine/field_json.h"
#include "engine/session.h"
#include "host/audio.h"
#include "host/ui.h"

#include <map>

namespace engine {

namespace {

using nlohmann::json;
constexpr double kTolerance = 1e-4;

std::string describe(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return fmt::format("int {}", *i);
  if (auto* f = std::get_if<float>(&v)) return fmt::format("float {}", *f);
  return fmt::format("string {}", json(std::get<std::string>(v)).dump());
}

bool sameJson(const json& expected, const json& found) {
  if (expected.is_number() && found.is_number())
    return std::abs(expected.get<double>() - found.get<double>()) <= kTolerance;
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!sameJson(expected[i], found[i])) return false;
    return true;
  }
  return expected == found;
}

class Player {
 public:
  Player(const Scenario& sc, const PlayOptions& opt, Session& session)
      : sc_(sc), opt_(opt), session_(session), world_(session.world()) {}

  void run(ScenarioOutcome& out) {
    for (const ScenarioStep& step : sc_.steps) {
      if (!out.failures.empty() && opt_.stopAtFirstFailure) return;
      if (step.kind == ScenarioStep::Kind::Expect) {
        check(step, out);
        continue;
      }
      for (int32_t i = 0; i < step.frames && running(); ++i) runFrame(step, i, out);
    }
  }

  bool running() const {
    return !world_.quitRequested() && (!opt_.maxFrames || world_.clock().frameCount() < *opt_.maxFrames);
  }

 private:
  void fail(ScenarioOutcome& out, const std::string& what) {
    out.passed = false;
    out.failures.push_back(fmt::format("frame {}: {}", world_.clock().frameCount(), what));
  }

  void runFrame(const ScenarioStep& step, int32_t index, ScenarioOutcome& out) {
    FrameInput in;
    const bool first = index == 0;
    using K = ScenarioStep::Kind;
    if ((step.kind == K::Press && first) || (step.kind == K::Hold && first))
      for (host::Key k : step.keys) in.pressed.set(static_cast<size_t>(k));
    if (step.kind == K::Hold)
      for (host::Key k : step.keys) in.held.set(static_cast<size_t>(k));
    if (step.kind == K::Pointer && first) {
      pointer_ = step.at;
      pointerHeld_ = step.phase != ScenarioStep::PointerPhase::Up;
    }
    in.pointerHeld = pointerHeld_;
    in.pointer = pointer_;
    std::string problem;
    // Forcings reach this frame's loads; events land in this frame's delivery.
    if (step.kind == K::Ad && first) problem = applyAdStep(session_.ads(), step.expect);
    auto events = [&] {
      if (!first) return;
      switch (step.kind) {
        case K::Call: problem = call(step); break;
        case K::Set: problem = set(step); break;
        case K::Click: problem = click(step); break;
        case K::Slider: problem = moveWidget<host::Slider>(step, "slider"); break;
        case K::Scrollbar: problem = moveWidget<host::Scrollbar>(step, "scroll bar"); break;
        case K::Pointer:
          if (step.phase == ScenarioStep::PointerPhase::Down) world_.pointerDown(step.at);
          else if (step.phase == ScenarioStep::PointerPhase::Drag) world_.pointerDrag(step.at);
          else world_.pointerUp(step.at);
          break;
        default: break;
      }
    };
    world_.frame(sc_.dt, in, events);
    if (!problem.empty()) fail(out, step.where + ": " + problem);
  }

  std::string call(const ScenarioStep& step) {
    EngineObject* o = world_.findPath(step.path);
    if (!o) return fmt::format("expected an object \"{}\" to call, found none", step.path);
    for (auto& r : o->records()) {
      if (r->cls->name != step.script) continue;
      const host::CommandDescription* cmd = r->cls->command(step.command);
      if (!cmd) return fmt::format("expected {} to have a command `{}`, it has none", step.script, step.command);
      host::FieldValue arg;
      if (cmd->argument) {
        if (!step.arg) return fmt::format("command `{}` takes an argument, none given", step.command);
        const json& a = *step.arg;
        switch (*cmd->argument) {
          case host::FieldKind::Bool:
            if (!a.is_boolean()) return "expected a bool argument";
            arg = a.get<bool>();
            break;
          case host::FieldKind::Int:
            if (!a.is_number_integer()) return "expected a whole-number argument";
            arg = a.get<int32_t>();
            break;
          case host::FieldKind::Float:
            if (!a.is_number()) return "expected a number argument";
            arg = a.get<float>();
            break;
          default:
            if (!a.is_string()) return "expected a text argument";
            arg = a.get<std::string>();
        }
      } else if (step.arg) {
        return fmt::format("command `{}` takes no argument", step.command);
      }
      world_.runCommand(*r->component, *cmd, cmd->argument ? &arg : nullptr);
      return {};
    }
    return fmt::format("expected a {} on \"{}\", found none", step.script, step.path);
  }

  std::string click(const ScenarioStep& step) {
    EngineObject* o = world_.findPath(step.path);
    if (!o) return fmt::format("expected an object \"{}\" to click, found none", step.path);
    if (!world_.click(*o)) return fmt::format("expected an enabled, interactable button on \"{}\", found none", step.path);
    return {};
  }

  // The user moves a slider or scroll bar to the step's value.
  template <class Widget>
  std::string moveWidget(const ScenarioStep& step, const char* what) {
    EngineObject* o = world_.findPath(step.path);
    auto widget = o ? o->component<Widget>() : host::Ref<Widget>();
    if (!widget) return fmt::format("expected a {} on \"{}\", found none", what, step.path);
    widget->setValue(step.value);
    return {};
  }

  std::string set(const ScenarioStep& step) {
    EngineObject* o = world_.findPath(step.path);
    if (!o) return fmt::format("expected an object \"{}\" to set, found none", step.path);
    if (step.position) o->setPosition(*step.position);
    if (step.active) o->setActive(*step.active);
    return {};
  }

  void check(const ScenarioStep& step, ScenarioOutcome& out) {
    const auto& lines = session_.log().lines();
    std::vector<std::string> recent;
    for (size_t i = logMark_; i < lines.size(); ++i) recent.push_back(lines[i].formatted());
    logMark_ = lines.size();
    const std::string at = step.where + ".expect.";

    for (auto& [key, v] : step.expect.items()) {
      if (key == "scene") {
        const bool ok = v.is_string() ? world_.activeSceneName() == v.get<std::string>()
                                      : world_.activeSceneIndex() == v.get<int32_t>();
        if (!ok)
          fail(out, fmt::format("{}scene: expected {}, found \"{}\" (index {})", at, v.dump(), world_.activeSceneName(),
                                world_.activeSceneIndex()));
      } else if (key == "log") {
        size_t next = 0;
        for (const std::string& want : expandLines(v)) {
          while (next < recent.size() && recent[next] != want) ++next;
          if (next == recent.size()) {
            fail(out, fmt::format("{}log: expected the line {} (in this order), found {}", at, json(want).dump(), json(recent).dump()));
            break;
          }
          ++next;
        }
      } else if (key == "logExact") {
        const std::vector<std::string> want = expandLines(v);
        if (recent != want) fail(out, fmt::format("{}logExact: expected {}, found {}", at, json(want).dump(), json(recent).dump()));
      } else if (key == "active" || key == "exists") {
        for (auto& [path, want] : v.items()) {
          EngineObject* o = world_.findPath(path);
          if (key == "exists") {
            if ((o != nullptr) != want.get<bool>())
              fail(out, fmt::format("{}exists: expected \"{}\" to {}exist, found it {}", at, path, want.get<bool>() ? "" : "not ",
                                    o ? "exists" : "missing"));
          } else if (!o) {
            fail(out, fmt::format("{}active: expected an object \"{}\", found none", at, path));
          } else if (o->activeSelf() != want.get<bool>()) {
            fail(out, fmt::format("{}active: expected \"{}\" {}, found {}", at, path, want.get<bool>() ? "active" : "inactive",
                                  o->activeSelf() ? "active" : "inactive"));
          }
        }
      } else if (key == "pref") {
        for (auto& [k, want] : v.items()) checkPref(out, at, k, want);
      } else if (key == "field") {
        for (auto& [path, want] : v.items())
          for (const json& f : want.is_array() ? want : json::array({want})) checkField(out, at, path, f);
      } else if (key == "position" || key == "text" || key == "slider" || key == "scrollbar" ||
                 key == "anchoredPosition" || key == "scale" || key == "enabled" || key == "played") {
        for (auto& [path, want] : v.items()) checkWidget(out, at, key, path, want);
      } else if (key == "mixer") {
        for (auto& [name, want] : v.items()) {
          const auto slash = name.find('/');
          EngineMixer* mixer = world_.assets().mixer(name.substr(0, slash));
          float found = 0;
          if (!mixer) fail(out, fmt::format("{}mixer: expected a mixer \"{}\", found none", at, name.substr(0, slash)));
          else if (!mixer->getFloat(name.substr(slash + 1), found))
            fail(out, fmt::format("{}mixer: expected \"{}\" to expose \"{}\", it does not", at, name.substr(0, slash), name.substr(slash + 1)));
          else if (std::abs(found - want.get<double>()) > kTolerance)
            fail(out, fmt::format("{}mixer: expected \"{}\" = {}, found {}", at, name, want.dump(), found));
        }
      } else if (key == "ads") {
        for (auto& f : checkAds(session_.ads(), v)) fail(out, at + "ads." + f);
      } else if (key == "file") {
        for (auto& [name, want] : v.items()) {
          std::error_code ec;
          const bool exists = std::filesystem::exists(session_.dataDir() / name, ec);
          if (exists != want["exists"].get<bool>())
            fail(out, fmt::format("{}file: expected \"{}\" to {}exist in the data directory, found it {}", at, name,
                                  want["exists"].get<bool>() ? "" : "not ", exists ? "there" : "missing"));
        }
      } else if (key == "timeScale") {
        if (std::abs(world_.clock().timeScale() - v.get<double>()) > kTolerance)
          fail(out, fmt::format("{}timeScale: expected {}, found {}", at, v.dump(), world_.clock().timeScale()));
      } else if (key == "qualityLevel") {
        const int32_t q = world_.application().qualityLevel();
        const auto& names = world_.application().qualityNames();
        const std::string name = q >= 0 && static_cast<size_t>(q) < names.size() ? names[static_cast<size_t>(q)] : "";
        const bool ok = v.is_string() ? v.get<std::string>() == name : v.get<int32_t>() == q;
        if (!ok) fail(out, fmt::format("{}qualityLevel: expected {}, found {} (\"{}\")", at, v.dump(), q, name));
      } else if (key == "targetFrameRate") {
        if (world_.application().targetFrameRate() != v.get<int32_t>())
          fail(out, fmt::format("{}targetFrameRate: expected {}, found {}", at, v.dump(), world_.application().targetFrameRate()));
      } else if (key == "quit") {
        if (world_.quitRequested() != v.get<bool>())
          fail(out, fmt::format("{}quit: expected {}, found {}", at, v.dump(), world_.quitRequested()));
      }
    }
  }

  // Checks of one object's widget or transform.
  void checkWidget(ScenarioOutcome& out, const std::string& at, const std::string& key, const std::string& path,
                   const json& want) {
    EngineObject* o = world_.findPath(path);
    if (!o) return fail(out, fmt::format("{}{}: expected an object \"{}\", found none", at, key, path));
    const auto missing = [&](const char* what) {
      fail(out, fmt::format("{}{}: expected a {} on \"{}\", found none", at, key, what, path));
    };
    json found;
    if (key == "text") {
      auto t = o->component<host::Text>();
      if (!t) return missing("Text");
      found = t->text;
    } else if (key == "slider") {
      auto w = o->component<host::Slider>();
      if (!w) return missing("Slider");
      found = w->value;
    } else if (key == "scrollbar") {
      auto w = o->component<host::Scrollbar>();
      if (!w) return missing("Scrollbar");
      found = w->value;
    } else if (key == "anchoredPosition") {
      auto r = o->component<host::RectTransform>();
      if (!r) return missing("RectTransform");
      found = json::array({r->anchoredPosition.x, r->anchoredPosition.y});
    } else if (key == "scale") {
      const host::Vec3 s = o->localScale();
      found = json::array({s.x, s.y, s.z});
    } else if (key == "position") {
      const host::Vec3 p = o->position();
      found = json::array({p.x, p.y, p.z});
    } else if (key == "enabled") {
      const std::string type = want["component"].get<std::string>();
      host::Component* c = nullptr;
      for (auto* candidate : o->components())
        if (candidate->className() == type) c = candidate;
      if (!c) return fail(out, fmt::format("{}enabled: expected a {} on \"{}\", found none", at, type, path));
      if (c->enabled() != want["value"].get<bool>())
        fail(out, fmt::format("{}enabled: expected the {} on \"{}\" {}, found it {}", at, type, path,
                              want["value"].get<bool>() ? "enabled" : "disabled", c->enabled() ? "enabled" : "disabled"));
      return;
    } else if (key == "played") {
      auto source = o->component<host::AudioSource>();
      if (!source) return missing("AudioSource");
      size_t& seen = playedSeen_[source.get()];
      found = json(std::vector<std::string>(source->played.begin() + static_cast<std::ptrdiff_t>(std::min(seen, source->played.size())),
                                            source->played.end()));
      seen = source->played.size();
    }
    if (!sameJson(want, found))
      fail(out, fmt::format("{}{}: expected \"{}\" {}, found {}", at, key, path, want.dump(), found.dump()));
  }

  // Expected log lines, with "${dataDir}" standing for the run's data directory.
  std::vector<std::string> expandLines(const json& lines) const {
    std::vector<std::string> out;
    const std::string dir = session_.dataDir().string();
    for (const auto& l : lines) {
      std::string line = l.get<std::string>();
      for (size_t at = line.find("${dataDir}"); at != std::string::npos; at = line.find("${dataDir}", at + dir.size()))
        line.replace(at, 10, dir);
      out.push_back(std::move(line));
    }
    return out;
  }

  void checkPref(ScenarioOutcome& out, const std::string& at, const std::string& key, const json& want) {
    const auto entries = session_.prefs().entries();
    const PrefValue* found = nullptr;
    for (auto& e : entries)
      if (e.key == key) found = &e.value;
    const std::string shown = found ? describe(*found) : "absent";
    if (want.is_null()) {
      if (found) fail(out, fmt::format("{}pref: expected \"{}\" absent, found {}", at, key, shown));
      return;
    }
    bool ok = false;
    std::string wanted;
    if (want.is_number_integer() && found && std::holds_alternative<int32_t>(*found)) {
      ok = std::get<int32_t>(*found) == want.get<int64_t>();
    } else if ((want.is_number_float() || want.is_object()) && found && std::holds_alternative<float>(*found)) {
      const double w = want.is_object() ? want["float"].get<double>() : want.get<double>();
      ok = std::abs(std::get<float>(*found) - w) <= kTolerance;
    } else if (want.is_string() && found && std::holds_alternative<std::string>(*found)) {
      ok = std::get<std::string>(*found) == want.get<std::string>();
    }
    if (want.is_number_integer()) wanted = fmt::format("int {}", want.get<int64_t>());
    else if (want.is_string()) wanted = fmt::format("string {}", want.dump());
    else wanted = fmt::format("float {}", want.is_object() ? want["float"].dump() : want.dump());
    if (!ok) fail(out, fmt::format("{}pref: expected \"{}\" = {}, found {}", at, key, wanted, shown));
  }

  void checkField(ScenarioOutcome& out, const std::string& at, const std::string& path, const json& f) {
    EngineObject* o = world_.findPath(path);
    if (!o) return fail(out, fmt::format("{}field: expected an object \"{}\", found none", at, path));
    const std::string cls = f["script"].get<std::string>(), name = f["name"].get<std::string>();
    for (auto& r : o->records()) {
      if (r->cls->name != cls) continue;
      const host::FieldDescription* field = r->cls->field(name);
      if (!field) return fail(out, fmt::format("{}field: {} has no field `{}`", at, cls, name));
      const json found = fieldToJson(field->get(*r->component), field->type);
      if (!sameJson(f["value"], found))
        fail(out, fmt::format("{}field: expected {}.{} on \"{}\" = {}, found {}", at, cls, name, path, f["value"].dump(), found.dump()));
      return;
    }
    fail(out, fmt::format("{}field: expected a {} on \"{}\", found none", at, cls, path));
  }

  const Scenario& sc_;
  const PlayOptions& opt_;
  Session& session_;
  World& world_;
  size_t logMark_ = 0;
  std::map<const host::AudioSource*, size_t> playedSeen_;  // one-shots already checked
  bool pointerHeld_ = false;
  host::Vec2 pointer_{0, 0};
};

// A fresh directory under the system's temporary directory, removed on scope exit.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "eightworlds-scenario-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

ScenarioOutcome playScenario(const Scenario& sc, const PlayOptions& opt) {
  ScenarioOutcome out;
  out.name = sc.name;
  std::optional<TempDir> temp;
  std::optional<std::filesystem::path> dataDir = opt.dataDir ? opt.dataDir : sc.dataDir;
  if (!dataDir && opt.temporaryDataDir) {
    temp.emplace();
    if (temp->path().empty()) {
      out.passed = false;
      out.failures.push_back("frame 0: could not make a temporary data directory");
      return out;
    }
    dataDir = temp->path();
  }

  auto opened = Session::open({sc.project, dataDir, opt.registry, opt.echo, opt.note});
  if (auto* problems = std::get_if<std::vector<Diagnostic>>(&opened)) {
    out.passed = false;
    for (auto& p : *problems) out.failures.push_back("frame 0: " + p.formatted());
    return out;
  }
  Session& session = *std::get<std::unique_ptr<Session>>(opened);
  // Prepared files (a save, say) go into the data directory before anything runs.
  for (auto& [name, source] : sc.files) {
    std::error_code ec;
    const std::filesystem::path target = session.dataDir() / name;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      out.passed = false;
      out.failures.push_back(fmt::format("frame 0: files: could not place {} in {}: {}", name, session.dataDir().string(), ec.message()));
      return out;
    }
  }
  for (auto& [key, value] : sc.prefs) {
    if (auto* i = std::get_if<int32_t>(&value)) session.prefs().setInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) session.prefs().setFloat(key, *f);
    else session.prefs().setString(key, std::get<std::string>(value));
  }
  session.prefs().flush();

  World& world = session.world();
  const int32_t start = sc.scene.is_number_integer() ? sc.scene.get<int32_t>()
                                                     : world.sceneIndexOf(sc.scene.get<std::string>()).value_or(-1);
  if (start < 0 || start >= world.sceneCount()) {
    out.passed = false;
    out.failures.push_back(fmt::format("frame 0: scene: expected a scene {} in the build's scene list, found none", sc.scene.dump()));
    return out;
  }
  world.start(start);
  Player(sc, opt, session).run(out);
  if (opt.atEnd) opt.atEnd(session);
  world.shutdown();
  return out;
}

}  // namespace engine
