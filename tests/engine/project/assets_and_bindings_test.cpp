// Asset fields (mixers, clips) and control bindings: what the checker
// accepts, what it reports, and the values they build.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "host/audio.h"
#include "support/project_files.h"

namespace filetest {
namespace {

// Checks one scene object that carries a Volume and, after it, the component a table row supplies.
// Volume offers asset fields and two commands; Knob offers a binding, which the rows point back at
// the Volume on the same object. The project file stays the same for all rows, so a row varies
// only in the component text and the words expected in the problem. A separate test at the end
// skips the checker and converts one binding to a value directly.
class Volume : public host::SceneScript {
 public:
  host::Ref<host::AudioMixer> mixer;
  host::Ref<host::AudioClip> clip;
  // The signatures matter here, not the bodies: Set takes a float and Reset takes nothing, which
  // lets the rows pair the same number-passing control with a fitting and an unfitting command.
  void Set(float) {}
  void Reset() {}
};

class Knob : public host::Component {
 public:
  host::CommandBinding onChange;
};

struct Case {
  const char* name;
  const char* component;  // the second component of object "Probe"
  const char* words;      // expected in the single problem; empty for none
};

class AssetsAndBindings : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    registry.add<Volume>("Volume")
        .field("mixer", &Volume::mixer)
        .field("clip", &Volume::clip)
        .command("Set", &Volume::Set)
        .command("Reset", &Volume::Reset);
    // Float declares that this control passes a number, and bound commands are compared with that.
    registry.add<Knob>("Knob", false).binding("onChange", &Knob::onChange, host::FieldKind::Float);
  }
  host::ScriptRegistry registry;
  TempProject dir;
};

TEST_P(AssetsAndBindings, AreCheckedAgainstTheProjectAndTheCommand) {
  const Case& c = GetParam();
  dir.write("project.json", R"({"name": "p", "scenes": ["s.json"],
    "assets": {"mixers": {"Main": {"parameters": {"Music": 0}}}, "clips": ["click"]}})");
  // The text ends in a comma after the Volume, so a row's component must not be empty or the scene
  // would not parse.
  dir.write("s.json", std::string(R"({"name": "S", "objects": [{"name": "Probe", "components": [{"type": "Volume"}, )") +
                          c.component + "]}]}");
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  expectOneProblemHolding(problems, c.words);
}

// A binding may be one object or an array of them. In the array with a bad element only the second
// entry names `Sett`, so the problem has to count from zero and say element 1.
const Case kCases[] = {
    {"MixerAndClipByName", R"({"type": "Volume", "mixer": "Main", "clip": "click"})", ""},
    {"UnknownMixer", R"({"type": "Volume", "mixer": "Mian"})", "not in the project's assets.mixers"},
    {"ClipNotAName", R"({"type": "Volume", "clip": 3})", "assets.clips"},
    {"BindingToAFloatCommand", R"({"type": "Knob", "onChange": {"target": {"ref": "Probe", "component": "Volume"}, "command": "Set"}})", ""},
    {"BindingToAnUnknownCommand", R"({"type": "Knob", "onChange": {"target": {"ref": "Probe", "component": "Volume"}, "command": "Sett"}})",
     "Volume does not have"},
    {"BindingWithTheWrongArgument", R"({"type": "Knob", "onChange": {"target": {"ref": "Probe", "component": "Volume"}, "command": "Reset"}})",
     "takes no argument, but this control passes a number"},
    {"BindingToAMissingObject", R"({"type": "Knob", "onChange": {"target": {"ref": "Nobody", "component": "Volume"}, "command": "Set"}})",
     "dangling reference"},
    {"BindingOfTheWrongShape", R"({"type": "Knob", "onChange": "Set"})", "expects a binding"},
    {"BindingArray", R"({"type": "Knob", "onChange": [{"target": {"ref": "Probe", "component": "Volume"}, "command": "Set"},
                                                     {"target": {"ref": "Probe", "component": "Volume"}, "command": "Set"}]})", ""},
    {"BindingArrayWithABadElement", R"({"type": "Knob", "onChange": [{"target": {"ref": "Probe", "component": "Volume"}, "command": "Set"},
                                                                    {"target": {"ref": "Probe", "component": "Volume"}, "command": "Sett"}]})",
     "element 1 of field `onChange` of Knob names command `Sett`"},
};

INSTANTIATE_TEST_SUITE_P(Files, AssetsAndBindings, ::testing::ValuesIn(kCases), [](const auto& i) { return i.param.name; });

TEST(AssetsAndBindingsValues, ResolveThroughTheirResolvers) {
  host::ScriptRegistry registry;
  registry.add<Knob>("Knob", false).binding("onChange", &Knob::onChange, host::FieldKind::Float);
  const auto& type = registry.find("Knob")->field("onChange")->type;
  // The resolver finds nothing for any path, which stands for a reference to an object that is not
  // there. The command name must survive that, with only the target left empty.
  const auto value = engine::toFieldValue(type, nlohmann::json::parse(R"({"target": {"ref": "X", "component": "Volume"}, "command": "Set"})"),
                                          [](std::string_view) { return host::Ref<host::SceneObject>(); });
  const auto& binding = std::get<host::CommandBinding>(value.value);
  EXPECT_EQ(binding.command, "Set");
  EXPECT_FALSE(binding.target) << "the target object does not exist";
}

}  // namespace
}  // namespace filetest
