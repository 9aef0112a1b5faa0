// The two quality choosers: the options screen's high is level 2, the
// graphics setting's high is level 3.
#include "menus_fixture.h"

namespace menustest {
namespace {

using Quality = MenusFixture;

TEST_F(Quality, EachCommandSelectsItsLevel) {
  struct Case {
    const char* cls;
    const char* command;
    std::optional<int32_t> argument;
    int32_t expected;
  };
  const Case cases[] = {
      {"OptionsMenu", "LowQuality", {}, 0},   {"OptionsMenu", "MedQuality", {}, 1},
      {"OptionsMenu", "HighQuality", {}, 2},  {"GraphicsSetting", "low", {}, 0},
      {"GraphicsSetting", "medium", {}, 1},   {"GraphicsSetting", "high", {}, 3},
      {"GraphicsSetting", "SetQuality", 4, 4}, {"GraphicsSetting", "SetQuality", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.command);
    qualityLevels = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    start({scene("Menu", {object("Panel"), object("Buttons", {component("OptionsMenu", {{"OptionsScreen", ref("Panel")}}),
                                                              component("GraphicsSetting")})})});
    world->application().setQualityLevel(5);
    if (c.argument) command("Buttons", c.cls, c.command, *c.argument);
    else command("Buttons", c.cls, c.command);
    EXPECT_EQ(world->application().qualityLevel(), c.expected);
  }
}

// With three quality levels, high asks for one past the end, which the
// engine turns into the last level.
TEST_F(Quality, AnIndexPastTheProjectsListIsLeftToTheEngine) {
  start({scene("Menu", {object("Buttons", {component("GraphicsSetting")})})});
  command("Buttons", "GraphicsSetting", "low");
  command("Buttons", "GraphicsSetting", "high");
  EXPECT_EQ(world->application().qualityLevel(), 2);
  command("Buttons", "GraphicsSetting", "SetQuality", int32_t{-3});
  EXPECT_EQ(world->application().qualityLevel(), 0);
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace menustest
