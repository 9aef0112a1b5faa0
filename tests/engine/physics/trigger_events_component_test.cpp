// The trigger-event component: a collider of the right tag walking into or
// out of its trigger runs the bound commands once; scene files that bind
// them wrongly are refused by the loader.
#include "support/world_fixture.h"

#include "support/project_files.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Each test starts a scene through startWith, then moves the ball and reads the log lines its
// probes wrote since the last read.
class TriggerEventsTest : public WorldFixture {
 protected:
  TriggerEventsTest() { fixedTimestep = 0.02f; }
  // A binding that runs Clicked on the named object's probe. That logs the probe's label, so
  // "in.clicked" and "out.clicked" tell enter from exit.
  static nlohmann::json probe(const char* name) {
    return {{"target", {{"ref", name}, {"component", "PointerProbe"}}}, {"command", "Clicked"}};
  }
  // A trigger at the origin bound to the probe, and a ball of `tag` out of it.
  void startWith(const std::string& triggerTag, const std::string& ballTag) {
    // The box spans -1 to 1 on each axis, so a ball at x = 5 starts well clear of it.
    auto goal = object("Goal", {component("BoxCollider", {{"size", {2, 2, 2}}, {"isTrigger", true}}),
                                component("TriggerEvents", {{"tag", triggerTag}, {"onEnter", probe("In")},
                                                            {"onExit", probe("Out")}})});
    // Without gravity the ball stays where a test puts it instead of falling out of the trigger.
    auto ball = object("Ball", {component("SphereCollider"), component("RigidBody", {{"useGravity", false}})});
    ball.tag = ballTag;
    ball.position = {5, 0, 0};
    start({scene("S", {object("In", {component("PointerProbe", {{"label", "in"}})}),
                       object("Out", {component("PointerProbe", {{"label", "out"}})}), goal, ball})});
    // Let the scene settle and drop its startup lines, so later checks see only what a move
    // caused.
    frames(2);
    lines();
  }
  // Several frames, not one, so an enter command that wrongly repeated while the ball stays inside
  // would show up in the log.
  void moveBall(host::Vec3 to) {
    at("Ball").setPosition(to);
    frames(5);
  }
};

TEST_F(TriggerEventsTest, ATaggedColliderRunsEnterOnceAndExitOnLeaving) {
  startWith("Player", "Player");
  moveBall({0, 0, 0});
  EXPECT_THAT(lines(), ElementsAre("info: in.clicked")) << "once, though the ball stays inside";
  // Still within the box, so neither an enter nor an exit may be logged.
  moveBall({0.5f, 0, 0});
  EXPECT_TRUE(lines().empty());
  moveBall({5, 0, 0});
  EXPECT_THAT(lines(), ElementsAre("info: out.clicked"));
  moveBall({0, 0, 0});
  EXPECT_THAT(lines(), ElementsAre("info: in.clicked")) << "entering again runs it again";
}

// The second start uses a tag the first never mentions, so the empty trigger tag alone must let it
// through.
TEST_F(TriggerEventsTest, OtherTagsDoNothingAndAnEmptyTagTakesAnyCollider) {
  startWith("Player", "Untagged");
  moveBall({0, 0, 0});
  EXPECT_TRUE(lines().empty());
  startWith("", "Enemy");
  moveBall({0, 0, 0});
  EXPECT_THAT(lines(), ElementsAre("info: in.clicked"));
}

// The second field is raw JSON pasted in as the onEnter value; the third is text the resulting
// error must contain.
struct BadBinding {
  const char* name;
  const char* onEnter;
  const char* words;
};

class TriggerEventsFiles : public ::testing::TestWithParam<BadBinding> {};

// Exactly one problem is expected, so the rest of the project must stay valid and a bad binding
// must not set off further errors.
TEST_P(TriggerEventsFiles, BadBindingsAreLoaderErrorsNamingObjectAndField) {
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  filetest::TempProject dir;
  dir.write("project.json", R"({"name": "p", "scenes": ["s.json"]})");
  dir.write("s.json", std::string(R"({"name": "S", "objects": [{"name": "Probe", "components": [{"type": "PointerProbe"}]},
    {"name": "Goal", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerEvents", "onEnter": )") +
                          GetParam().onEnter + "}]}]}");
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  ASSERT_EQ(problems.size(), 1u);
  const std::string text = problems[0].formatted();
  for (const char* words : {"Goal", "onEnter", GetParam().words}) EXPECT_NE(text.find(words), std::string::npos) << text;
}

// The first three are well-formed bindings with one wrong part each; the last is a plain JSON
// string, whose quotes belong to the value.
const BadBinding kBadBindings[] = {
    {"UnknownCommand", R"({"target": {"ref": "Probe", "component": "PointerProbe"}, "command": "Clickd"})", "Clickd"},
    {"CommandTakingANumber", R"({"target": {"ref": "Probe", "component": "PointerProbe"}, "command": "Value"})",
     "takes"},
    {"MissingObject", R"({"target": {"ref": "Nobody", "component": "PointerProbe"}, "command": "Clicked"})",
     "dangling reference"},
    {"NotABinding", R"("Clicked")", "expects a binding"},
};

INSTANTIATE_TEST_SUITE_P(Files, TriggerEventsFiles, ::testing::ValuesIn(kBadBindings),
                         [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace enginetest
