#include <cstdlib>

#include <fmt/format.h>

#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/session.h"

namespace engine {

namespace {

class Player {
 public:
  Player(const Scenario& sc, const PlayOptions& opt, Session& session, ScenarioOutcome& out)
      : sc_(sc), opt_(opt), world_(session.world()), out_(out), run_(session, out) {}

  void run() {
    for (const ScenarioStep& step : sc_.steps) {
      if (!out_.failures.empty() && opt_.stopAtFirstFailure) return;
      if (!step.kind) {
        check(step);
        continue;
      }
      const int32_t scene = world_.scene().activeSceneIndex();
      bool changed = false;
      for (int32_t i = 0; i < step.frames && !changed && running() && (out_.failures.empty() || !opt_.stopAtFirstFailure); ++i) {
        runFrame(step, i);
        changed = step.untilSceneChanges && world_.scene().activeSceneIndex() != scene;
      }
      if (step.untilSceneChanges && !changed && running()) {
        run_.setPlace(step.where + ".untilSceneChanges: ");
        run_.fail(fmt::format("expected the scene to change within {} frames; it is still \"{}\"", step.frames,
                              world_.scene().activeSceneName()));
      }
    }
  }

  bool running() const {
    return !world_.quitRequested() && (!opt_.maxFrames || world_.clock().frameCount() < *opt_.maxFrames);
  }

 private:
  void runFrame(const ScenarioStep& step, int32_t index) {
    const StepKind& kind = *step.kind;
    const bool first = index == 0;
    FrameInput in;
    if (kind.input) kind.input(step.data, index, in, run_);
    in.pointerHeld = run_.pointerHeld;
    in.pointer = run_.pointer;
    in.axes = run_.axes;
    std::string problem;
    if (first && kind.beforeFrame) problem = kind.beforeFrame(step.data, run_);
    auto events = [&] {
      if (first && kind.deliver && problem.empty()) problem = kind.deliver(step.data, run_);
      if (kind.deliverEach && problem.empty()) problem = kind.deliverEach(step.data, index, run_);
    };
    world_.frame(step.frameTime(index, sc_.dt), in, events);
    if (!problem.empty()) {
      run_.setPlace(step.where + ": ");
      run_.fail(problem);
    }
    if (!step.digests.empty()) {
      const uint32_t recorded = step.digests[static_cast<size_t>(index)], found = positionDigest(world_);
      if (found != recorded) {
        run_.setPlace(fmt::format("{}.digests[{}]: ", step.where, index));
        run_.fail(fmt::format("expected the recorded positions {}, found {}", digestText(recorded), digestText(found)));
      }
    }
  }

  void check(const ScenarioStep& step) {
    run_.takeRecentLog();
    for (auto& [name, value] : step.data.items()) {
      run_.setPlace(step.where + ".expect.");
      findCheckKind(name)->check(value, run_);
    }
  }

  const Scenario& sc_;
  const PlayOptions& opt_;
  World& world_;
  ScenarioOutcome& out_;
  ScenarioRun run_;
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

uint32_t positionDigest(World& world) {
  uint32_t h = 2166136261u;  // 32-bit FNV-1a over names and position bits
  const auto mix = [&h](const void* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(bytes)[i]) * 16777619u;
  };
  for (EngineObject* root : world.scene().roots())
    visitTree(*root, [&](EngineObject& o) {
      const std::string& name = o.name();
      mix(name.data(), name.size());
      const host::Vec3 p = o.position();
      const float xyz[3] = {p.x, p.y, p.z};
      mix(xyz, sizeof xyz);
    });
  return h;
}

std::string digestText(uint32_t digest) { return fmt::format("{:08x}", digest); }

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

  auto opened = Session::open({sc.project, dataDir, opt.registry, opt.echo, opt.note, opt.debugRay});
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

  session.ads().setPersonClosesFullScreen(sc.personClosesAds);
  World& world = session.world();
  const int32_t start = sc.scene.is_number_integer() ? sc.scene.get<int32_t>()
                                                     : world.scene().sceneIndexOf(sc.scene.get<std::string>()).value_or(-1);
  if (start < 0 || start >= world.scene().sceneCount()) {
    out.passed = false;
    out.failures.push_back(fmt::format("frame 0: scene: expected a scene {} in the build's scene list, found none", sc.scene.dump()));
    return out;
  }
  world.start(start);
  Player(sc, opt, session, out).run();
  if (opt.atEnd) opt.atEnd(session);
  world.shutdown();
  return out;
}

}  // namespace engine
