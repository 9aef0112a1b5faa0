// The play window's frame pacing: plays world 1's first level in a window
// with the target frame rate set to the number given, until the window is
// closed; the play command then prints how many frames it showed in how long.
//   window_pacing FPS WORK_DIR        (run by bench/window-pacing under Xvfb)
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/commands/commands.h"
#include "app/registry_setup.h"
#include "host/registry.h"

namespace {

// Sets the target frame rate on its first frame, after the level's own controller.
class PaceSetter : public host::SceneScript {
 public:
  int32_t fps = 60;
  void onFirstFrame() override { application().setTargetFrameRate(fps); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: window_pacing FPS WORK_DIR\n";
    return 2;
  }
  const std::filesystem::path game = std::filesystem::path(EW_SOURCE_DIR) / "game";
  const std::filesystem::path work = argv[2];
  std::filesystem::create_directories(work);
  auto project = nlohmann::json::parse(std::ifstream(game / "project.json"));
  auto level = nlohmann::json::parse(std::ifstream(game / "scenes" / "levels" / "w1_l1.json"));
  level["objects"].push_back({{"name", "Pace"}, {"components", {{{"type", "PaceSetter"}, {"fps", std::stoi(argv[1])}}}}});
  project["scenes"] = {"level.json"};
  project.erase("ads");
  std::ofstream(work / "project.json") << project.dump();
  std::ofstream(work / "level.json") << level.dump();

  host::ScriptRegistry registry;
  app::registerAll(registry);
  registry.add<PaceSetter>("PaceSetter").field("fps", &PaceSetter::fps);
  app::PlayArgs args;
  args.project = work / "project.json";
  args.dataDir = work / "data";
  return app::playCommand(args, registry);
}
