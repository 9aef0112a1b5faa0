// The goal trigger: only the player moves on, always raising world 1's key.
#include "progress_fixture.h"

namespace progresstest {
namespace {

using ::testing::ElementsAre;
using Goal = ProgressFixture;

// A scene `index` with the goal trigger at x = 5 and a walker tagged `tag` at the origin.
void startWithGoal(Goal& f, int32_t index, const std::string& tag) {
  auto scenes = f.buildList(30);
  auto goal = f.object("Goal", {f.component("BoxCollider", {{"size", {2, 2, 2}}, {"isTrigger", true}}),
                                f.component("MoveToNextLevel")});
  goal.position = {5, 0, 0};
  auto walker = f.object("Walker", {f.component("CapsuleCollider")});
  walker.tag = tag;
  scenes[static_cast<size_t>(index)].roots = {goal, walker};
  f.start(std::move(scenes), index);
  f.frames(2);
  f.lines();
  f.at("Walker").setPosition({5, 0, 0});
  f.frames(2);
}

TEST_F(Goal, ThePlayerWalkingInMovesOnAndRaisesWorldOnesKey) {
  struct Case {
    int32_t scene;
    int32_t expected;
  };
  // World 1 and a scene of world 3: the goal always writes "levelAt".
  for (Case c : {Case{3, 4}, Case{21, 22}}) {
    SCOPED_TRACE(c.scene);
    prefs.values.clear();
    startWithGoal(*this, c.scene, "Player");
    EXPECT_EQ(world->scene().activeSceneIndex(), c.scene + 1);
    EXPECT_EQ(storedInt("levelAt"), c.expected);
    EXPECT_EQ(prefs.values.size(), 1u);
  }
}

TEST_F(Goal, AtSceneSevenItOnlyLogs) {
  startWithGoal(*this, 7, "Player");
  EXPECT_THAT(lines(), ElementsAre("info: You Completed ALL Levels"));
  EXPECT_EQ(world->scene().activeSceneIndex(), 7);
  EXPECT_TRUE(prefs.values.empty());
}

TEST_F(Goal, AnythingButThePlayerChangesNothing) {
  for (const char* tag : {"Untagged", "Enemy", "player", "Player "}) {
    SCOPED_TRACE(tag);
    startWithGoal(*this, 3, tag);
    EXPECT_EQ(world->scene().activeSceneIndex(), 3);
    EXPECT_TRUE(prefs.values.empty());
    EXPECT_TRUE(lines().empty());
  }
}

}  // namespace
}  // namespace progresstest
