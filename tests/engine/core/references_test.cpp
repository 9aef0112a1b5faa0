// References: the null rule, deferred destruction, copies and look-ups.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using References = WorldFixture;

// Kill runs inside the frame, before the physics step. The target still goes through all its
// moments in that frame and is disabled and destroyed only after its end-of-frame step.
TEST_F(References, DestructionTakesEffectAtTheEndOfTheFrame) {
  start({scene("S", {object("H", {component("Holder", {{"label", "h"}, {"target", {{"ref", "T"}}}})}),
                     object("T", {recorder("t", true)})})});
  frames(1);
  lines();
  // Held by the test itself, outside the scene, to show that such a reference turns empty as well.
  host::Ref<host::SceneObject> t(&at("T"));
  world->frame(static_cast<double>(fixedTimestep), {}, [&] { command("H", "Holder", "Kill"); });
  EXPECT_THAT(lines(), ElementsAre("info: h.still there", "info: t.physics", "info: t.frame", "info: t.after",
                                   "info: t.end", "info: t.disable", "info: t.destroy"));
  // A reference to a destroyed object reads as null in each of these ways, and using it throws
  // instead of reaching freed memory.
  EXPECT_TRUE(t == nullptr);
  EXPECT_FALSE(t);
  EXPECT_EQ(t.get(), nullptr);
  EXPECT_THROW(t->name(), host::NullReferenceError);
  EXPECT_EQ(world->scene().findPath("T"), nullptr);
}

TEST_F(References, AStaleReferenceStaysEmptyWhenItsSlotIsReused) {
  templates["Ball"] = object("Ball", {recorder("ball")});
  start({scene("S", {object("H", {component("Holder", {{"label", "h"}, {"spawn", "Ball"}})})})});
  command("H", "Holder", "Spawn");
  host::Ref<host::SceneObject> first(&at("Ball"));
  world->scene().destroy(*first);
  frames(1);
  // Several copies, to make it likely that one takes the slot the first ball left. The old
  // reference must stay empty even so, while the path finds a new ball.
  for (int i = 0; i < 5; ++i) command("H", "Holder", "Spawn");
  EXPECT_FALSE(first);
  EXPECT_NE(world->scene().findPath("Ball"), nullptr);
}

TEST_F(References, ComponentDestructionLeavesTheObject) {
  start({scene("S", {object("A", {recorder("a"), component("BoxCollider")})})});
  lines();
  host::Ref<host::Component> r(at("A").component<Recorder>());
  world->scene().destroy(*r);
  // Still valid until the frame ends, just as for whole objects.
  EXPECT_TRUE(r);
  frames(1);
  EXPECT_FALSE(r);
  EXPECT_TRUE(at("A").component<host::BoxCollider>());
  // The script is marked for destruction before its first frame, yet still has its first-frame
  // step. The other moments are not logged because this recorder was made without the flag that
  // the per-frame tests pass.
  EXPECT_THAT(lines(), ElementsAre("info: a.first", "info: a.disable", "info: a.destroy"));
}

// The labels of the object's Recorders, in component order.
std::vector<std::string> recorderLabels(const host::SceneObject& o) {
  std::vector<std::string> out;
  // The cast to a reference throws if a component is not a Recorder, so this suits only objects
  // that carry nothing else.
  for (host::Component* c : o.components()) out.push_back(dynamic_cast<Recorder&>(*c).label);
  return out;
}

TEST_F(References, DestroyingAnyOfSeveralComponentsKeepsTheOthersInOrder) {
  const std::vector<std::string> all{"a", "b", "c"};
  // Removes the first, the middle and the last component in turn, each time in a freshly started
  // scene.
  for (size_t gone = 0; gone < all.size(); ++gone) {
    SCOPED_TRACE("destroyed: " + all[gone]);
    start({scene("S", {object("A", {recorder("a", true), recorder("b", true), recorder("c", true)})})});
    frames(1);
    world->scene().destroy(*at("A").components()[gone]);
    frames(1);
    lines();
    std::vector<std::string> kept = all;
    // The same index removed from the list of labels gives the survivors in their expected order.
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(gone));
    EXPECT_EQ(recorderLabels(at("A")), kept);

    frames(1);
    // Built with the moment as the outer loop: with "b" gone this gives a.physics, c.physics,
    // a.frame, c.frame and so on.
    std::vector<std::string> expected;
    for (const char* moment : {"physics", "frame", "after", "end"})
      for (const std::string& label : kept) expected.push_back("info: " + label + "." + moment);
    EXPECT_EQ(lines(), expected) << "the others run each moment, in order";

    // A copy taken after the removal must carry only the surviving components.
    auto copy = world->scene().copy(at("A"), {});
    EXPECT_EQ(recorderLabels(*copy), kept);
    // Loops over a copy of the list, so that it does not matter whether destroy() changes the
    // object's own list.
    for (host::Component* c : std::vector<host::Component*>(at("A").components())) world->scene().destroy(*c);
    frames(1);
    EXPECT_TRUE(at("A").components().empty());
    // Emptying the source leaves the copy's components alone.
    EXPECT_EQ(recorderLabels(*copy), kept);
  }
}

// The reference "Ball/Core" points inside the template, so in the copy it must lead to the copy's
// own Core.
TEST_F(References, TemplateCopiesAreCreatedAtOnceWithInnerReferences) {
  auto ball = object("Ball", {component("Holder", {{"label", "ball"}, {"target", {{"ref", "Ball/Core"}}}})},
                     {object("Core")});
  templates["Ball"] = ball;
  start({scene("S", {object("H", {component("Holder", {{"label", "h"}, {"spawn", "Ball"}})})})});
  lines();
  command("H", "Holder", "Spawn");
  // The copy's create and enable lines come before Spawn's own line, so the copy is already live
  // when the call returns.
  EXPECT_THAT(lines(), ElementsAre("info: ball.create", "info: ball.enable", "info: h.spawned Ball"));
  auto& copy = at("Ball");
  EXPECT_EQ(copy.position(), host::Vec3(1, 2, 3));
  EXPECT_EQ(script<Holder>("Ball").target.get(), world->scene().findPath("Ball/Core"));
}

TEST_F(References, UnknownTemplateIsAnErrorLine) {
  start({scene("S", {object("H", {component("Holder", {{"label", "h"}, {"spawn", "Nope"}})})})});
  lines();
  command("H", "Holder", "Spawn");
  // The failed copy does not end the command: Spawn carries on and logs its own line after the
  // error.
  EXPECT_THAT(lines(), ElementsAre("error: Template \"Nope\" cannot be copied: the project has no such template",
                                   "info: h.spawn failed"));
}

TEST_F(References, CopyOfALiveObjectPointsInsideTheCopy) {
  // A refers to its own child, B to an object outside itself; the two copies below show the two
  // rules for references.
  start({scene("S", {object("A", {component("Holder", {{"label", "a"}, {"target", {{"ref", "A/In"}}}})}, {object("In")}),
                     object("B", {component("Holder", {{"label", "b"}, {"target", {{"ref", "Out"}}}})}), object("Out")})});
  // Moved after the start, so the copy's position shows that it takes the object's present state,
  // not the one described in the scene.
  at("A").setPosition({4, 5, 6});
  auto copy = world->scene().copy(at("A"), {});
  auto& holder = *copy->component<Holder>();
  EXPECT_NE(holder.target.get(), world->scene().findPath("A/In"));
  // The copied reference leads to a child of the copy, which a plain copy of the pointer would
  // not.
  EXPECT_EQ(holder.target->transform().parent().get(), copy.get());
  EXPECT_EQ(copy->transform().position(), host::Vec3(4, 5, 6));
  auto copyB = world->scene().copy(at("B"), {});
  EXPECT_EQ(copyB->component<Holder>()->target.get(), world->scene().findPath("Out")) << "outside references stay";
}

TEST_F(References, FindAndComponentLookUp) {
  auto hidden = object("Hidden", {recorder("x")});
  hidden.active = false;
  start({scene("S", {object("Root", {}, {object("Mid", {}, {object("Leaf", {component("BoxCollider")})}), hidden})})});
  // A bare name is searched for at any depth, while a name with slashes is followed as a path. A
  // name that is not found gives an empty reference.
  EXPECT_EQ(world->scene().find("Leaf").get(), world->scene().findPath("Root/Mid/Leaf"));
  EXPECT_EQ(world->scene().find("Root/Mid").get(), world->scene().findPath("Root/Mid"));
  EXPECT_FALSE(world->scene().find("Nobody"));
  // The collider sits two levels down, on Leaf, so the search covers more than direct children.
  EXPECT_TRUE(at("Root").componentInChildren<host::BoxCollider>());
  EXPECT_FALSE(at("Root").componentInChildren<Recorder>()) << "inactive objects are skipped";
  EXPECT_TRUE(at("Root").componentInChildren<Recorder>(true));
  // Asking for the base type Collider also finds the BoxCollider.
  EXPECT_EQ(at("Root").componentsInChildren<host::Collider>().size(), 1u);
}

}  // namespace
}  // namespace enginetest
