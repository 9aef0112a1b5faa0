#pragma once
// One run of a project: its files, its preference store, its log and the
// world that plays it.
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/ad_network/simulated_ad_network.h"
#include "engine/project/scene_desc.h"
#include "engine/savefile/nrbf_save_files.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "host/audio.h"
#include "host/physics.h"
#include "engine/core/world.h"

namespace engine {

struct SessionOptions {
  std::filesystem::path projectFile;
  std::optional<std::filesystem::path> dataDir;  // overrides the project's
  const host::ScriptRegistry* registry = nullptr;
  std::function<void(const LogLine&)> echo;       // every log line as written
  std::function<void(const std::string&)> note;   // the engine's own notes
  std::function<void(const host::DebugRay&)> debugRay;  // each debug ray a script draws
  // Opens the sound device for the project in `projectDir`, reporting each
  // clip that cannot play through `report`; none, or null: clips play silently.
  std::function<std::unique_ptr<host::AudioOutput>(const std::filesystem::path& projectDir,
                                                   std::function<void(const std::string&)> report)>
      openAudio = nullptr;
};

// The persistent data directory: the explicit one, else the project's
// `dataDir`, else $XDG_DATA_HOME/eightworlds/<project name> (or
// ~/.local/share/eightworlds/<project name>), the name made one file name.
std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& explicitDir, const ProjectDesc& project);

// A project name as one file name of its own: "/", NUL and the other control
// characters are written as %XX, and so are the dots of "." and "..". Other
// names stay as they are.
std::string dataDirName(const std::string& projectName);

// The simulated network's ads as the pointer meets them.
class NetworkAdSurface final : public AdSurface {
 public:
  explicit NetworkAdSurface(SimulatedAdNetwork& ads) : ads_(ads) {}
  bool bannerShowing() const override { return ads_.bannerShowing(); }
  bool fullScreenOpen() const override { return ads_.fullScreenOpen().has_value(); }
  void clickBanner() override { ads_.clickBanner(); }
  void clickFullScreen() override { ads_.clickFullScreen(); }
  void closeFullScreen() override { ads_.closeFullScreen(); }

 private:
  SimulatedAdNetwork& ads_;
};

class Session {
 public:
  // Reads and checks the project and every scene; nothing runs when a file has problems.
  static std::variant<std::unique_ptr<Session>, std::vector<Diagnostic>> open(const SessionOptions& options);
  ~Session();

  World& world() { return *world_; }
  GameLog& log() { return log_; }
  SqlitePreferenceStore& prefs() { return *prefs_; }
  SimulatedAdNetwork& ads() { return *ads_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  Session() = default;
  GameLog log_;
  std::filesystem::path dataDir_;
  std::unique_ptr<SqlitePreferenceStore> prefs_;
  NrbfSaveFiles saveFiles_;
  std::unique_ptr<SimulatedAdNetwork> ads_;  // outlives the world that uses it
  std::unique_ptr<AdSurface> adSurface_;     // ads_ as the pointer meets them
  std::unique_ptr<host::AudioOutput> audio_;  // the device, after the world that plays on it
  std::unique_ptr<World> world_;
};

}  // namespace engine
