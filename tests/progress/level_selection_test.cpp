// Level-select screens hide the buttons of levels not yet reached.
#include "progress_fixture.h"

namespace progresstest {
namespace {

using Selection = ProgressFixture;

// Which of `count` buttons under `parent` are active, as a string of 1s and 0s.
std::string shown(Selection& f, const std::string& parent, int count) {
  std::string s;
  for (int j = 0; j < count; ++j) s += f.at(parent + "/B" + std::to_string(j)).activeSelf() ? '1' : '0';
  return s;
}

// The child names B0, B1 and so on are a contract with refs and shown, which build the same paths
// from the parent's name.
engine::ObjectDesc buttons(Selection& f, const std::string& name, int count) {
  auto o = f.object(name);
  for (int j = 0; j < count; ++j) o.children.push_back(f.object("B" + std::to_string(j)));
  return o;
}

// Starting from an explicit array makes a count of 0 an empty list and not null; the eight-world
// test relies on this for world 6.
nlohmann::json refs(const std::string& parent, int count) {
  auto a = nlohmann::json::array();
  for (int j = 0; j < count; ++j) a.push_back({{"ref", parent + "/B" + std::to_string(j)}});
  return a;
}

// World 1 starts at index 2, so button j stays when j + 2 is at most the stored level: with 5 the
// buttons 0 to 3 remain, and with 11 even button 8, which needs 10, does. A missing key still
// leaves the first button, whereas a stored 0 hides that one too.
TEST_F(Selection, WorldOneScreenShowsButtonsUpToTheStoredLevel) {
  struct Case {
    const char* name;
    std::optional<int32_t> levelAt;
    const char* expected;
  };
  const Case cases[] = {
      {"empty store", std::nullopt, "100000000"},
      {"after finishing index 10", 11, "111111111"},
      {"index 5", 5, "111100000"},
      {"below the first level", 0, "000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.levelAt) prefs.values["levelAt"] = *c.levelAt;
    auto scenes = buildList(1);
    scenes[0].roots = {buttons(*this, "W1", 9), object("Screen", {component("LevelSelection", {{"lvlButtons", refs("W1", 9)}})})};
    start(std::move(scenes));
    frames(1);
    EXPECT_EQ(shown(*this, "W1", 9), c.expected);
  }
}

// The stored 40 is enough for all three buttons, so the middle one stays off only because the
// screen hides buttons and does not turn them on.
TEST_F(Selection, ButtonsThatPassAreNeverActivated) {
  prefs.values["levelAt"] = 40;
  auto scenes = buildList(1);
  auto row = buttons(*this, "W1", 3);
  row.children[1].active = false;
  scenes[0].roots = {row, object("Screen", {component("LevelSelection", {{"lvlButtons", refs("W1", 3)}})})};
  start(std::move(scenes));
  frames(1);
  EXPECT_EQ(shown(*this, "W1", 3), "101");
}

// World 3 starts at 20, so the stored 23 leaves four buttons, 20 to 23. The stored 2 would be
// enough for world 1 but hides the whole row of world 5, which shows that levels are compared as
// build indices and not counted within a world. Worlds without a stored key keep their first
// button.
TEST_F(Selection, EightWorldScreenUsesEachWorldsKeyAndFirstLevel) {
  prefs.values["levelAt3"] = 23;   // world 3 starts at 20
  prefs.values["levelAt8"] = 100;  // past the end of world 8
  prefs.values["levelAt5"] = 2;    // below world 5's first level
  auto scenes = buildList(1);
  nlohmann::json fields = nlohmann::json::object();
  for (int w = 1; w <= 8; ++w) {
    const std::string name = "W" + std::to_string(w);
    scenes[0].roots.push_back(buttons(*this, name, 9));
    // World 6 gets its nine buttons in the scene but an empty list on the screen, so nothing hides
    // them and its row is expected to be all ones.
    fields["lvl" + std::to_string(w) + "Buttons"] = refs(name, w == 6 ? 0 : 9);
  }
  scenes[0].roots.push_back(object("Screen", {component("LevelSelection2", fields)}));
  start(std::move(scenes));
  frames(1);
  const char* expected[] = {"100000000", "100000000", "111100000", "100000000",
                            "000000000", "111111111", "100000000", "111111111"};
  for (int w = 1; w <= 8; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(shown(*this, "W" + std::to_string(w), 9), expected[w - 1]);
  }
}

// In the first scene both loaders sit on one object with different targets, so arriving in S2
// shows that the command reached LoadLevel alone. The frame after a command is needed before the
// active scene is read.
TEST_F(Selection, PlainLoadersLoadTheNamedScene) {
  auto scenes = buildList(3);
  scenes[0].roots = {object("A", {component("LoadLevel", {{"loadlevel", "S2"}}), component("Skip01", {{"nextscene", "Menu"}})})};
  start(std::move(scenes));
  command("A", "LoadLevel", "Level");
  frames(1);
  EXPECT_EQ(world->scene().activeSceneName(), "S2");
  start(buildList(3));
  scenes = buildList(3);
  scenes[0].roots = {object("A", {component("Skip01", {{"nextscene", "Menu"}})})};
  start(std::move(scenes));
  command("A", "Skip01", "SkipScene");
  frames(1);
  EXPECT_EQ(world->scene().activeSceneName(), "Menu");
}

}  // namespace
}  // namespace progresstest
