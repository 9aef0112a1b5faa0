// libFuzzer target for the project and scene loader. An input without a NUL
// byte is a scene file, loaded as the one scene of a fixed project; an input
// with one is a project file (before the NUL) whose scenes name
// "scene.json", which holds the rest. Any bytes must load or be refused with
// problems that name a file and say what is wrong.
#include <cstring>

#include "app/registry_setup.h"
#include "engine/project/loader.h"
#include "fuzz_files.h"
#include "support/test_scripts.h"

namespace {

const char* const kProject = R"({
  "name": "fuzz",
  "scenes": ["scene.json"],
  "qualityLevels": ["Low", "Medium", "High"],
  "fixedTimestep": 0.02,
  "screen": [800, 600],
  "assets": {"mixers": {"Main": {"parameters": {"Music": 0, "SFX": 0}}}, "clips": ["beep", "boop"]}
})";

const host::ScriptRegistry& registry() {
  static const host::ScriptRegistry r = [] {
    host::ScriptRegistry made;
    app::registerAll(made);
    enginetest::registerTestScripts(made);
    return made;
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzfiles::require;
  const auto dir = fuzzfiles::workDir();
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  if (nul) {
    fuzzfiles::writeFile(dir / "project.json", data, static_cast<size_t>(nul - data));
    fuzzfiles::writeFile(dir / "scene.json", nul + 1, size - static_cast<size_t>(nul - data) - 1);
  } else {
    fuzzfiles::writeFile(dir / "project.json", kProject);
    fuzzfiles::writeFile(dir / "scene.json", data, size);
  }
  const auto loaded = engine::loadProjectAndScenes(dir / "project.json", registry());
  require(loaded.ok() != !loaded.problems.empty());
  for (const auto& p : loaded.problems) require(!p.file.empty() && !p.what.empty());
  if (loaded.ok()) {
    // What loads in one pass loads the same scene by scene.
    const auto project = engine::loadProject(dir / "project.json", registry());
    require(project.ok());
    for (size_t i = 0; i < project.value->scenes.size(); ++i)
      require(engine::loadScene(*project.value, static_cast<int32_t>(i), registry()).ok());
  }
  return 0;
}
