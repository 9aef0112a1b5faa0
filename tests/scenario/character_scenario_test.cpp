// The `axes` step and the `events` check: what the reader accepts and where
// it reports a mistake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/scenario_kinds.h"

namespace enginetest {
namespace {

using nlohmann::json;

// Picks the step kind from the step's own members, as `findStepKind` does, then collects what its
// reader reports as "WHERE: WHAT".
std::vector<std::string> stepProblems(const json& step) {
  engine::ScenarioReader reader("s.json");
  const engine::StepKind* kind = engine::findStepKind(step);
  EXPECT_NE(kind, nullptr);
  // `EXPECT_NE` records a failure but lets the function go on, so the pointer is tested again
  // before use.
  if (kind) kind->read(step, "steps[1]", reader);
  std::vector<std::string> out;
  for (const auto& d : reader.problems()) out.push_back(d.where + ": " + d.what);
  return out;
}

// Reads the value directly with the `events` kind, without a step around it, so the location has
// to be passed in by hand.
std::vector<std::string> checkProblems(const json& value) {
  engine::ScenarioReader reader("s.json");
  engine::findCheckKind("events")->read(value, "steps[1].expect.events", reader);
  std::vector<std::string> out;
  for (const auto& d : reader.problems()) out.push_back(d.where + ": " + d.what);
  return out;
}

// A value out of range is reported under the axis name together with the value found: 1.5 fails,
// while -1, the lower bound, is accepted.
TEST(CharacterScenario, TheAxesStepTakesNamedValuesFromMinusOneToOne) {
  EXPECT_THAT(stepProblems({{"axes", {{"Horizontal", -1}, {"Vertical", 0.5}}}, {"frames", 3}}), ::testing::IsEmpty());
  EXPECT_THAT(stepProblems({{"axes", json::object()}}), ::testing::IsEmpty()) << "every axis back to 0";
  EXPECT_THAT(stepProblems({{"axes", {{"Vertical", 1.5}}}}),
              ::testing::ElementsAre("steps[1].axes[\"Vertical\"]: expects a named value from -1 to 1, found 1.5"));
  EXPECT_THAT(stepProblems({{"axes", {{"Vertical", "up"}}}}), ::testing::SizeIs(1));
  EXPECT_THAT(stepProblems({{"axes", json::array({1})}}), ::testing::ElementsAre("steps[1].axes: expects {NAME: VALUE, ...}"));
  EXPECT_THAT(stepProblems({{"axes", json::object()}, {"press", "E"}}), ::testing::ElementsAre("steps[1]: unknown member `press`"));
}

TEST(CharacterScenario, TheEventsCheckTakesNamesOrNamesWithAValue) {
  EXPECT_THAT(checkProblems({{"Player", {"onStart", {"onSpeedChanged", 0.5}}}, {"Crate", json::array()}}), ::testing::IsEmpty());
  // Among these are a bare string in place of a list, an empty name, a value that is not a number
  // and a check that is not an object. Each must give exactly one problem, with no follow-up
  // errors.
  const json bad[] = {{{"Player", "onStart"}}, {{"Player", {""}}}, {{"Player", {{"onSpeedChanged"}}}},
                      {{"Player", {{"onSpeedChanged", "fast"}}}}, json::array()};
  for (const json& v : bad) EXPECT_THAT(checkProblems(v), ::testing::SizeIs(1)) << v.dump();
}

}  // namespace
}  // namespace enginetest
