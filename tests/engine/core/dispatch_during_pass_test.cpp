// Structural changes made during a pass (a copy, a destruction, enabling or
// disabling an object), followed by a cast that looks at the scene, never
// make a script run a moment twice or skip one; the cast sees the scene as
// it is now, copies included.
#include <map>

#include <fmt/format.h>

#include "support/world_fixture.h"

namespace enginetest {
namespace {

// In one moment of its first frame it changes the scene, then casts a ray.
class Meddler : public host::SceneScript {
 public:
  // Filled from the scene description through the fields MeddlerFixture registers. The moment must
  // equal one of the labels passed to act(), or the script never does anything.
  std::string moment, action;
  host::Ref<host::SceneObject> target;
  host::TemplateRef spawn;
  void onFirstFrame() override { act("first"); }
  void onPhysicsStep() override { act("physics"); }
  void onFrame() override { act("frame"); }
  void onAfterFrame() override { act("after"); }
  void onEndOfFrame() override { act("end"); }

 private:
  void act(std::string_view now) {
    // The flag is set before the change, so the change happens once even though the hooks go on
    // being called each frame.
    if (done_ || now != moment) return;
    done_ = true;
    // Placed at z = 5, away from the ray, which runs down the line x = 0, z = 0. The "copy under"
    // action uses the origin instead, so that the ray meets the copy.
    if (action == "copy") scenes().copy(spawn, host::Vec3(0, 0, 5), host::Quat(1, 0, 0, 0));
    if (action == "copy under") scenes().copy(spawn, host::Vec3(0, 0, 0), host::Quat(1, 0, 0, 0));
    // The reference is used unchecked here and in the two lines below, so these actions need a
    // target in the scene description.
    if (action == "destroy") scenes().destroy(*target);
    if (action == "enable") target->setActive(true);
    if (action == "disable") target->setActive(false);
    host::RaycastHit hit;
    // Cast after every kind of change, because looking at the scene in mid-pass is what could
    // disturb the dispatch. Only "copy under" logs the result.
    const bool any = physics().raycast(host::Vec3(0, 10, 0), host::Vec3(0, -1, 0), 100, -1, hit);
    if (action == "copy under") log().info(any ? "cast hit " + hit.collider->object().name() : "cast missed");
  }
  bool done_ = false;
};

struct MeddlerFixture : WorldFixture {
  MeddlerFixture() {
    registry.add<Meddler>("Meddler")
        .field("moment", &Meddler::moment)
        .field("action", &Meddler::action)
        .field("target", &Meddler::target)
        .field("spawn", &Meddler::spawn);
  }
};

// The parameters are the moment and the action, in that order.
struct DispatchDuringPass : MeddlerFixture, ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(DispatchDuringPass, EveryScriptRunsEachMomentOncePerFrame) {
  const auto [moment, action] = GetParam();
  templates["Ball"] = object("Ball", {recorder("ball", true), component("SphereCollider")});
  auto target = object("T", {recorder("t", true), component("BoxCollider")});
  // Enabling only changes something if the target starts inactive; the other actions need it
  // active from the start.
  target.active = std::string_view(action) != "enable";
  // The order matters: "a" comes before the Meddler, while "b" and the target come after it. A
  // change in mid-pass therefore falls between scripts that have had their turn and scripts still
  // waiting for it.
  start({scene("S", {object("A", {recorder("a", true), component("BoxCollider")}),
                     object("M", {component("Meddler", {{"moment", moment},
                                                        {"action", action},
                                                        {"target", {{"ref", "T"}}},
                                                        {"spawn", "Ball"}})}),
                     object("B", {recorder("b", true)}), target})});
  // Drops the creation and enabling lines, so the counts below cover frames only.
  lines();
  // Kept across all three frames, since a copied or newly enabled script may have its first frame
  // later than the others, yet must have just one.
  std::map<std::string, int> firsts;
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    frames(1);
    std::map<std::string, int> seen;
    for (const std::string& line : lines()) {
      if (line.ends_with(".first")) ++firsts[line];
      else ++seen[line];
    }
    // The target and the copy may miss a moment in the frame where they come or go, but no line
    // may appear twice in one frame.
    for (const auto& [line, n] : seen) EXPECT_EQ(n, 1) << line;
    // The scripts the change does not touch must run all four moments in each frame. A missing
    // line is counted as 0 by operator[] and so fails here.
    for (const char* label : {"a", "b"})
      for (const char* m : {"physics", "frame", "after", "end"}) EXPECT_EQ(seen[fmt::format("info: {}.{}", label, m)], 1) << label << "." << m;
  }
  for (const auto& [line, n] : firsts) EXPECT_EQ(n, 1) << line;
  EXPECT_EQ(firsts["info: a.first"], 1);
  EXPECT_EQ(firsts["info: b.first"], 1);
}

// Five moments with four actions give 20 cases, named like "physics_destroy".
INSTANTIATE_TEST_SUITE_P(EachMomentAndChange, DispatchDuringPass,
                         ::testing::Combine(::testing::Values("first", "physics", "frame", "after", "end"),
                                            ::testing::Values("copy", "destroy", "enable", "disable")),
                         [](const auto& info) { return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param); });

struct CastAfterCopy : MeddlerFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(CastAfterCopy, SeesTheCopyMadeEarlierInThePass) {
  // The template's collider is the only one described for this test, so a hit can only come from
  // the copy made a moment earlier in the same hook.
  templates["Ball"] = object("Ball", {component("SphereCollider")});
  start({scene("S", {object("M", {component("Meddler", {{"moment", GetParam()}, {"action", "copy under"}, {"spawn", "Ball"}})})})});
  frames(1);
  EXPECT_THAT(lines(), ::testing::Contains("info: cast hit Ball"));
}

INSTANTIATE_TEST_SUITE_P(EachMoment, CastAfterCopy, ::testing::Values("first", "physics", "frame", "after", "end"));

}  // namespace
}  // namespace enginetest
