// Input-binding and event fields and read-only state members: what the
// checker accepts and reports, and the values they build.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "host/event.h"
#include "host/input_binding.h"
#include "support/project_files.h"

namespace filetest {
namespace {

// Feeds the checker one component of class Lever whose members come from a table row, and compares
// the problem found with the row's words. Lever has an input binding, an event without argument,
// an event that passes a number, and a state member. Its own commands serve as event targets, so
// the scene needs no second object.
class Lever : public host::SceneScript {
 public:
  // These defaults do not fill gaps: a scene entry that gives only two of the three devices is
  // reported.
  host::InputBinding button{"E", "A", "A"};
  host::Event onPull{"onPull"};
  host::Event onTurn{"onTurn"};
  bool pulled = false;
  void Pull() {}
  void Turn(float) {}
};

struct Case {
  const char* name;
  const char* fields;  // members of the Lever component
  const char* words;   // expected in the single problem; empty for none
};

class CharacterFields : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    registry.add<Lever>("Lever")
        .field("button", &Lever::button)
        .event("onPull", &Lever::onPull)
        .event("onTurn", &Lever::onTurn, host::FieldKind::Float)
        .state("pulled", &Lever::pulled)
        .command("Pull", &Lever::Pull)
        .command("Turn", &Lever::Turn);
  }
  host::ScriptRegistry registry;
  TempProject dir;
};

TEST_P(CharacterFields, AreCheckedByShapeAndArgument) {
  const Case& c = GetParam();
  dir.write("project.json", R"({"name": "p", "scenes": ["s.json"]})");
  // The type member ends in a comma, so a row must supply at least one member and no trailing
  // comma.
  dir.write("s.json", std::string(R"({"name": "S", "objects": [{"name": "Probe", "components": [{"type": "Lever", )") +
                          c.fields + "}]}]}");
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  expectOneProblemHolding(problems, c.words);
}

// Stops just after the opening quote of the command name, so a row goes on with the name and the
// closing quote: LEVER followed by `Turn"}]` gives one whole binding and the end of its array. It
// is a macro because adjacent literals can be joined this way and variables cannot.
#define LEVER R"({"target": {"ref": "Probe", "component": "Lever"}, "command": ")"
const Case kCases[] = {
    {"Binding", R"("button": {"keyboard": "Q", "joystick": "B", "mobile": "Push"})", ""},
    {"BindingMissingADevice", R"("button": {"keyboard": "Q", "joystick": "B"})", "expects {\"keyboard\": KEY"},
    {"BindingWithAnExtraDevice", R"("button": {"keyboard": "Q", "joystick": "B", "mobile": "A", "pad": "X"})",
     "expects {\"keyboard\": KEY"},
    {"BindingToAnUnknownKey", R"("button": {"keyboard": "Enter", "joystick": "B", "mobile": "A"})",
     "names keyboard key \"Enter\""},
    {"EventBindings", R"("onPull": [)" LEVER R"(Pull"}, )" LEVER R"(Pull"}])", ""},
    {"EmptyEvent", R"("onPull": [])", ""},
    {"FloatEventToAFloatCommand", R"("onTurn": [)" LEVER R"(Turn"}])", ""},
    {"EventNotAList", R"("onPull": )" LEVER R"(Pull"})", "expects an array of bindings"},
    {"FloatEventToACommandWithoutArgument", R"("onTurn": [)" LEVER R"(Pull"}])", "takes no argument, but this control passes a number"},
    {"PlainEventToAFloatCommand", R"("onPull": [)" LEVER R"(Turn"}])", "takes a number, but this control passes no argument"},
    {"StateIsNotSceneData", R"("pulled": true)", "`pulled` is state of Lever, which scene data cannot set"},
};
#undef LEVER

INSTANTIATE_TEST_SUITE_P(Files, CharacterFields, ::testing::ValuesIn(kCases), [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace filetest
