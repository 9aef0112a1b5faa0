// The eightworlds subcommands: test (its pass and fail paths), check, classes,
// the data directories and the arguments the command line refuses.
#include <cstdlib>
#include <fstream>
#include <optional>

#include <unistd.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include "app/cli_capture.h"
#include "app/commands/commands.h"
#include "app/registry_setup.h"
#include "engine/savefile/nrbf_save_files.h"
#include "engine/core/session.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

// Built on the source directory given at compile time, so the tests find the scenarios from
// whatever directory they are started in.
const fs::path kScenarios = fs::path(EW_SOURCE_DIR) / "tests" / "scenarios";

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // Keeps the pointer `name` without copying the text, so the text must outlive this object; the
  // tests pass string literals.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid after the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // Puts back the old value, or removes the variable if there was none, so a later test in this
  // process does not see the scope's value.
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty if the variable was unset. One that was set to "" holds an empty string and is restored
  // as that.
  std::optional<std::string> old_;
};

// Every regular file under `dir`, sorted.
std::vector<fs::path> filesUnder(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) found.push_back(e.path());
  // Directory iteration has no defined order; sorting makes the result comparable with a fixed
  // list.
  std::sort(found.begin(), found.end());
  return found;
}

// Holds a registry with both the game's scripts and the test scripts, and a temporary directory.
// gtest builds a new fixture for each test, so nothing registered or written here carries over.
// Tests call a command function through output(), or go through the argument parsing with cli().
struct Commands : ::testing::Test {
  Commands() {
    app::registerAll(registry);
    enginetest::registerTestScripts(registry);
  }
  // Runs `f` and returns what it printed on standard output.
  template <class F>
  std::string output(F f, int* code) {
    ::testing::internal::CaptureStdout();
    *code = f();
    // Ends the capture begun above. gtest allows one capture of standard output at a time, so `f`
    // must not start its own.
    return ::testing::internal::GetCapturedStdout();
  }
  // Runs the command line `args`; what it printed goes to `out` and `err`.
  int cli(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
    // Null `out` or `err` means that the caller does not need that text; the exit code is returned
    // in any case.
    const apptest::Printed printed = apptest::runCli(registry, args);
    if (out) *out = printed.out;
    if (err) *err = printed.err;
    return printed.code;
  }
  // A one-scene project named `name`.
  fs::path project(const std::string& name) {
    const fs::path dir = tmp.path() / "project";
    fs::create_directories(dir);
    // nlohmann turns the list of pairs into an object and {"s.json"} into an array of one. dump()
    // escapes the name, so names with slashes or dots still give valid JSON. The folder does not
    // depend on the name, so a second call overwrites the first project. The temporary stream
    // closes at the end of the statement, before a command reads the file.
    std::ofstream(dir / "project.json") << nlohmann::json{{"name", name}, {"scenes", {"s.json"}}}.dump();
    std::ofstream(dir / "s.json") << R"({"name": "S"})";
    return dir / "project.json";
  }
  host::ScriptRegistry registry;
  testsupport::TempDir tmp;
};

TEST_F(Commands, ScenariosThatMustFailDoFailWithFrameAndReason) {
  struct Case {
    const char* file;
    const char* line;
  };
  // Each check kind's own must-fail cases are in tests/scenario/check_kinds_must_fail_test.cpp.
  const Case cases[] = {
      {"checks/scene.json", "FAIL wrong scene: frame 2: steps[1].expect.scene: expected \"Arena\", found \"Start\" (index 0)\n"},
      {"malformed.json", "steps[0]: unknown step {\"prss\":\"Z\"}"},
      {"move_without_velocity.json", "steps[0]: `move` needs `velocity` [x, y, z] in units per second"},
  };
  // Each file is run by itself, so the totals are 0 passed and 1 failed whether a check failed or
  // the file could not be understood.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Starts at the value the test does not want, so the final check cannot pass on the initial
    // value.
    int code = 0;
    const std::string out = output([&] { return app::testCommand({kScenarios / "must-fail" / c.file}, registry); }, &code);
    EXPECT_THAT(out, HasSubstr(c.line));
    EXPECT_THAT(out, HasSubstr("0 passed, 1 failed\n"));
    EXPECT_EQ(code, 1);
  }
}

TEST_F(Commands, AFolderOfPassingScenariosPassesAndCountsThem) {
  int code = 1;
  // A folder stands for the scenarios in it.
  const std::string out = output([&] { return app::testCommand({kScenarios / "engine"}, registry); }, &code);
  EXPECT_THAT(out, HasSubstr("PASS input_and_commands\n"));
  // The number of passes is left open, so adding a scenario to the folder does not break this
  // test.
  EXPECT_THAT(out, ::testing::EndsWith(" passed, 0 failed\n"));
  EXPECT_EQ(code, 0);
}

TEST_F(Commands, TestWithAMissingPathFails) {
  int code = 0;
  output([&] { return app::testCommand({kScenarios / "no-such-folder"}, registry); }, &code);
  // A path that does not exist must not count as a run of zero scenarios that all passed.
  EXPECT_EQ(code, 1);
}

TEST_F(Commands, CheckReportsEveryProblemWithFileAndPlace) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ew-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "project.json") << R"({"name": "p", "scenes": ["s.json"]})";
  // Two faults in two objects: A has a component type nobody registered, B a number as its label.
  // Both must be reported, so the check has to go on after the first.
  std::ofstream(dir / "s.json") << R"({"name": "S", "objects": [
      {"name": "A", "components": [{"type": "Nope"}]},
      {"name": "B", "components": [{"type": "Recorder", "label": 3}]}]})";
  int code = 0;
  const std::string out = output([&] { return app::checkCommand(dir / "project.json", registry); }, &code);
  EXPECT_EQ(code, 1);
  EXPECT_THAT(out, HasSubstr("s.json: A"));
  EXPECT_THAT(out, HasSubstr("Nope"));
  EXPECT_THAT(out, HasSubstr("s.json: B"));
  EXPECT_THAT(out, HasSubstr("label"));
  EXPECT_THAT(out, HasSubstr("2 problems"));
  // The EXPECT checks above carry on after a failure, so a failed one does not leave this folder
  // behind.
  std::filesystem::remove_all(dir);
}

TEST_F(Commands, ClassesListFieldsWithDefaultsAndCommands) {
  std::ostringstream text;
  app::classesCommand(registry, false, text);
  EXPECT_THAT(text.str(), HasSubstr("BoxCollider (engine component)\n  field center: vec3 = [0.0,0.0,0.0]\n"));
  EXPECT_THAT(text.str(), HasSubstr("  command Store(int)\n"));
  std::ostringstream json;
  app::classesCommand(registry, true, json);
  const auto all = nlohmann::json::parse(json.str());
  const auto controls = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "Controls"; });
  // Must be an ASSERT: the lines below dereference the iterator, which is not allowed for end().
  ASSERT_NE(controls, all.end());
  EXPECT_EQ((*controls)["kind"], "script");
  // nlohmann sorts an object's keys and dump() adds no spaces, so the expected text has to list
  // default, name and type in that order.
  EXPECT_THAT((*controls)["fields"].dump(), HasSubstr(R"({"default":"count","name":"key","type":"string"})"));
}

TEST_F(Commands, ClassesListStateApartFromFieldsAndTheKitsFieldKinds) {
  std::ostringstream text;
  app::classesCommand(registry, false, text);
  EXPECT_THAT(text.str(), HasSubstr("  field startPushPullInput: input binding = {\"joystick\":\"A\",\"keyboard\":\"E\",\"mobile\":\"A\"}\n"));
  EXPECT_THAT(text.str(), HasSubstr("  field onStart: event = []\n"));
  EXPECT_THAT(text.str(), HasSubstr("  field onSpeedChanged: event (float) = []\n"));
  // State is listed with its own word in the text and under its own key in the JSON, not among the
  // fields.
  EXPECT_THAT(text.str(), HasSubstr("  state pushPoint: component reference = null\n"));
  std::ostringstream json;
  app::classesCommand(registry, true, json);
  const auto all = nlohmann::json::parse(json.str());
  const auto push = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "vPushActionController"; });
  ASSERT_NE(push, all.end());
  EXPECT_THAT((*push)["state"].dump(), HasSubstr(R"({"default":false,"name":"isPushingPulling","type":"bool"})"));
  // The same name must be missing here, or a class would offer its running state as something to
  // set.
  EXPECT_THAT((*push)["fields"].dump(), ::testing::Not(HasSubstr("isPushingPulling")));
}

// Without a data directory the store goes to one directory of the games'
// folder, whatever the project's name holds.
TEST_F(Commands, TheProjectNameNeverLeadsTheStoreOutOfTheGamesFolder) {
  const fs::path home = tmp.path() / "home" / "share";
  // Points the user's data folder into the temporary directory, so the test neither reads nor
  // changes the real one.
  const ScopedEnv xdg("XDG_DATA_HOME", home.string());
  // Three names that would lead elsewhere if joined to a path as they are, and an ordinary one
  // with a space. From home/share/eightworlds, "../../escaped" would end in home/escaped, and
  // joining an absolute path drops everything before it.
  const std::string names[] = {"../../escaped", (tmp.path() / "absolute").string(), "..", "Eight Worlds"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Both places a store could have gone to are emptied, so whatever is found below was written
    // for this name.
    fs::remove_all(tmp.path() / "home");
    fs::remove_all(tmp.path() / "absolute");
    std::string err;
    EXPECT_EQ(cli({"prefs", "--project", project(name).string(), "set", "k", "1", "--int"}, nullptr, &err), 0) << err;
    const fs::path store = home / "eightworlds" / engine::dataDirName(name) / "prefs.sqlite3";
    std::vector<fs::path> stores;
    // The search covers the whole temporary directory and not just `home`, so a store that went
    // astray shows up as a wrong or extra entry.
    for (const auto& f : filesUnder(tmp.path()))
      if (f.filename() == "prefs.sqlite3") stores.push_back(f);
    EXPECT_EQ(stores, std::vector<fs::path>{store});
  }
}

// Arguments refused before anything runs: exit 2, one line saying why, and
// nothing written, least of all into the working directory (which an empty
// name would mean).
TEST_F(Commands, UnusableArgumentsAreRefusedWithOneLine) {
  // A valid project, scenario and file names, so that the one bad argument in a case is the reason
  // for its refusal.
  const std::string p = project("refused").string();
  const fs::path scenario = tmp.path() / "steps.json";
  std::ofstream(scenario) << R"({"steps": [{"frames": 1}]})";
  const std::string shot = (tmp.path() / "shot.png").string();
  const std::string data = (tmp.path() / "data").string();
  const std::string frames = "error: --frames must be a whole number of at least 1\n";
  const std::string jobs = "error: -j must be a whole number from 1 to 256\n";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The numbers sit just outside their ranges (0 and 257 jobs, 15 and 16385 pixels) or are no
  // whole number that fits: 1.5, "many", and twenty nines, which is more than 64 bits hold.
  const Case cases[] = {
      {{"run", p, "--frames", "1", "--data-dir", ""}, "error: --data-dir must be a directory name, not empty\n"},
      {{"play", p, "--data-dir", "", "--screenshot", shot}, "error: --data-dir must be a directory name, not empty\n"},
      {{"prefs", "--data-dir", "", "set", "k", "1", "--int"}, "error: --data-dir must be a directory name, not empty\n"},
      {{"save", "show", "--data-dir", ""}, "error: --data-dir must be a directory name, not empty\n"},
      {{"play", p, "--data-dir", data, "--screenshot", ""}, "error: --screenshot must be a file name, not empty\n"},
      {{"run", p, "--data-dir", data, "--scenario", ""}, "error: --scenario must be a file name, not empty\n"},
      {{"play", p, "--data-dir", data, "--screenshot", shot, "--font", ""}, "error: --font must be a file name, not empty\n"},
      {{"run", "", "--frames", "1", "--data-dir", data}, "error: project must be a file name, not empty\n"},
      {{"check", ""}, "error: project must be a file name, not empty\n"},
      {{"test", scenario.string(), ""}, "error: paths must be a file or folder name, not empty\n"},
      {{"test", scenario.string(), "--junit", ""}, "error: --junit must be a file name, not empty\n"},
      {{"test", scenario.string(), "-j", "0"}, jobs},
      {{"test", scenario.string(), "-j", "257"}, jobs},
      {{"test", scenario.string(), "--jobs", "many"}, jobs},
      {{"prefs", "--project", "", "list"}, "error: --project must be a file name, not empty\n"},
      {{"save", "show", ""}, "error: file must be a file name, not empty\n"},
      {{"run", p, "--data-dir", data, "--frames", "0"}, frames},
      {{"run", p, "--data-dir", data, "--frames", "-3"}, frames},
      {{"run", p, "--data-dir", data, "--frames", "1.5"}, frames},
      {{"run", p, "--data-dir", data, "--frames", "many"}, frames},
      {{"run", p, "--data-dir", data, "--frames", "99999999999999999999"}, frames},
      {{"play", p, "--data-dir", data, "--screenshot", shot, "--frames", "0"}, frames},
      {{"play", p, "--data-dir", data, "--screenshot", shot, "--size", "15x720"},
       "error: --size 15x720: expected WIDTHxHEIGHT, each from 16 to 16384, such as 1280x720\n"},
      {{"play", p, "--data-dir", data, "--screenshot", shot, "--size", "16385x16"},
       "error: --size 16385x16: expected WIDTHxHEIGHT, each from 16 to 16384, such as 1280x720\n"},
      {{"play", p, "--data-dir", data, "--screenshot", shot, "--watch"},
       "error: --watch goes with the window; a picture drawn offscreen is of one moment\n"},
      {{"play", p, "--data-dir", data, "--watch", "--record", shot},
       "error: --record goes without --watch; a recording replays the files it started with\n"},
      {{"schema", "--out", ""}, "error: --out must be a directory name, not empty\n"},
  };
  // An empty working directory: a file made from an empty or relative name would land here and be
  // seen.
  const fs::path work = tmp.path() / "work";
  fs::create_directories(work);
  // The working directory belongs to the whole process, so it is remembered and put back after the
  // loop for the tests that follow.
  const fs::path before = fs::current_path();
  fs::current_path(work);
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make an empty argument visible in a failure message, as in " [check] []".
    for (const auto& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    std::string out, err;
    // Exit code 2 stands for refused arguments; a command that ran and failed gives 1.
    EXPECT_EQ(cli(c.args, &out, &err), 2) << err;
    // The whole text is compared, so a usage text or a second line would fail too.
    EXPECT_EQ(err, c.line);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(fs::exists(shot));
    // Clears what a failing case left, so that it does not make the next ones fail as well.
    for (const auto& f : fs::directory_iterator(work)) fs::remove_all(f.path());
  }
  fs::current_path(before);
}

TEST_F(Commands, SchemaWritesFourFilesOrSaysWhyNotInOneLine) {
  std::string out, err;
  // Neither `schemas` nor `new` exists yet, so the command has to create both levels.
  const fs::path dir = tmp.path() / "schemas" / "new";
  EXPECT_EQ(cli({"schema", "--out", dir.string()}, &out, &err), 0) << err;
  EXPECT_EQ(out, "wrote 4 schemas to " + dir.string() + "\n");
  for (const char* name : {"project", "scene", "template", "scenario"}) {
    std::ifstream in(dir / (std::string(name) + ".schema.json"));
    EXPECT_EQ(nlohmann::json::parse(in)["$schema"], "https://json-schema.org/draft/2020-12/schema") << name;
  }
  const fs::path file = tmp.path() / "a-file";
  // A regular file stands where a parent directory is needed, so creating the directory fails
  // whatever rights the user has.
  std::ofstream(file) << "x";
  EXPECT_EQ(cli({"schema", "--out", (file / "schemas").string()}, &out, &err), 1);
  EXPECT_EQ(out, "");
  EXPECT_THAT(err, HasSubstr((file / "schemas").string() + ": cannot create the directory: "));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Commands, SaveShowReadsTheSaveFileOfTheDataDirectoryGiven) {
  // The default data folder is led to an empty place, so a command that ignored --data-dir would
  // find no save file there.
  const ScopedEnv xdg("XDG_DATA_HOME", (tmp.path() / "elsewhere").string());
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data);
  ASSERT_EQ(engine::NrbfSaveFiles().writePlayer((data / "player.save").string(), {7, {1.5f, -2, 0.5f}}), "");
  std::string out, err;
  // A project is given as well; the file shown must still come from the data directory named.
  ASSERT_EQ(cli({"save", "show", "--data-dir", data.string(), "--project", project("shown").string()}, &out, &err), 0)
      << err;
  const auto shown = nlohmann::json::parse(out);
  EXPECT_EQ(shown["file"], (data / "player.save").string());
  EXPECT_EQ(shown["player"]["level"], 7);
}

}  // namespace
