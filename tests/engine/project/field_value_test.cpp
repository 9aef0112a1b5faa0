// Turning checked field JSON into values for live components.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "support/project_files.h"

namespace {

using filetest::Door;
using filetest::FakeObject;
using Roots = std::vector<std::unique_ptr<FakeObject>>;

// Converts field JSON to values with toFieldValue and looks at the variant that comes back, then
// at real components filled from such values. SetUp registers the test classes, looks up Door and
// builds a Gate object with colliders and a child, which the resolver searches by path. Most tests
// take a field's type from Door and pass short JSON through value(). The scene test instead loads
// a whole project, builds its objects and sets their fields in a second pass.
class FieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    filetest::registerTestClasses(registry);
    door = registry.find("Door");
    auto& gate = *roots.emplace_back(std::make_unique<FakeObject>("Gate"));
    sphere = &gate.addComponent(std::make_unique<host::SphereCollider>(), "SphereCollider");
    firstBox = &gate.addComponent(std::make_unique<host::BoxCollider>(), "BoxCollider");
    // The second box is not remembered; it is there so that taking the first of two can be told
    // from taking the last.
    gate.addComponent(std::make_unique<host::BoxCollider>(), "BoxCollider");
    panel = &gate.addChild("Panel");
  }

  // Goes straight to the conversion without the checker. The field name must be one that Door
  // registers, because the lookup result is used without a test.
  host::FieldValue value(const std::string& field, const char* json) {
    return engine::toFieldValue(door->field(field)->type, nlohmann::json::parse(json), resolver);
  }

  host::ScriptRegistry registry;
  const host::ClassDescription* door = nullptr;
  Roots roots;
  host::Component* sphere = nullptr;
  host::Component* firstBox = nullptr;
  FakeObject* panel = nullptr;
  engine::ObjectResolver resolver = [this](std::string_view path) { return filetest::findPath(roots, path); };
};

TEST_F(FieldValues, PlainKinds) {
  EXPECT_EQ(std::get<bool>(value("locked", "true").value), true);
  EXPECT_EQ(std::get<int32_t>(value("count", "-2147483648").value), INT32_MIN);
  EXPECT_FLOAT_EQ(std::get<float>(value("speed", "7").value), 7.0f);
  EXPECT_EQ(std::get<std::string>(value("label", R"("hi")").value), "hi");
  EXPECT_EQ(std::get<host::Vec2>(value("hinge", "[1, 2]").value), host::Vec2(1, 2));
  EXPECT_EQ(std::get<host::Vec3>(value("offset", "[1, 2, 3]").value), host::Vec3(1, 2, 3));
  EXPECT_EQ(std::get<host::Vec4>(value("tint", "[1, 2, 3, 4]").value), host::Vec4(1, 2, 3, 4));
  // An enum value is held as the index of its name: Open is 0, Closed 1 and Locked 2.
  EXPECT_EQ(std::get<int32_t>(value("mode", R"("Locked")").value), 2);
  EXPECT_EQ(std::get<host::TemplateRef>(value("spawn", R"("Crate")").value).name, "Crate");
}

TEST_F(FieldValues, ObjectReferencesResolveThroughTheResolver) {
  EXPECT_EQ(std::get<host::Ref<host::SceneObject>>(value("target", R"({"ref": "Gate/Panel"})").value).get(), panel);
  EXPECT_FALSE(std::get<host::Ref<host::SceneObject>>(value("target", R"({"ref": "Gate/Gone"})").value));
  EXPECT_FALSE(std::get<host::Ref<host::SceneObject>>(value("target", "null").value));
}

TEST_F(FieldValues, ComponentReferenceTakesTheFirstOfTheWrittenClass) {
  const auto box = value("box", R"({"ref": "Gate", "component": "BoxCollider"})");
  EXPECT_EQ(std::get<host::Ref<host::Component>>(box.value).get(), firstBox);
  const auto any = value("anyCollider", R"({"ref": "Gate", "component": "SphereCollider"})");
  EXPECT_EQ(std::get<host::Ref<host::Component>>(any.value).get(), sphere);
  // Panel exists but has no collider, so a path that resolves is not enough and the reference
  // stays empty.
  const auto none = value("box", R"({"ref": "Gate/Panel", "component": "BoxCollider"})");
  EXPECT_FALSE(std::get<host::Ref<host::Component>>(none.value));
  EXPECT_FALSE(std::get<host::Ref<host::Component>>(value("box", "null").value));
}

TEST_F(FieldValues, ArraysHoldElementsOfTheElementKind) {
  // An element that cannot be resolved keeps its place as an empty reference: three entries go in
  // and three come out, with only the first one set.
  const auto stops = std::get<host::FieldArray>(value("stops", R"([{"ref": "Gate"}, {"ref": "Nope"}, null])").value);
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_EQ(std::get<host::Ref<host::SceneObject>>(stops[0].value).get(), roots[0].get());
  EXPECT_FALSE(std::get<host::Ref<host::SceneObject>>(stops[1].value));
  EXPECT_FALSE(std::get<host::Ref<host::SceneObject>>(stops[2].value));
  const auto codes = std::get<host::FieldArray>(value("codes", "[4, 5]").value);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(codes[1].value), 5);
}

TEST_F(FieldValues, UncheckedJsonStillGivesTheKindsEmptyValue) {
  // Every field's setter must accept what comes back, whatever the JSON.
  for (const auto& field : door->fields)
    for (const char* json : {"null", R"("x")", "[1, [2]]", R"({"ref": 3})", "1e30", "18446744073709551615"}) {
      // A new Door for each sample keeps one field's value from affecting the next.
      Door target;
      // A variant of the wrong kind would make std::get throw, which is the failure this guards
      // against. The samples include a wrong type, a nested array, a malformed reference and
      // numbers far beyond 32-bit integers.
      EXPECT_NO_THROW(field.set(target, engine::toFieldValue(field.type, nlohmann::json::parse(json), resolver)))
          << field.name << " <- " << json;
    }
}

// The scene of the full fixture, instantiated on fake objects and filled.
TEST_F(FieldValues, LoadedSceneFillsLiveComponents) {
  filetest::TempProject dir;
  dir.writeAll(filetest::kFullProject);
  auto project = engine::loadProject(dir.path("project.json"), registry);
  ASSERT_TRUE(project.ok());
  auto scene = engine::loadScene(*project.value, 0, registry);
  ASSERT_TRUE(scene.ok());

  Roots live;
  // Pairs each live component with its description so that fields can be set after the whole tree
  // exists. The descriptions are pointers into the loaded scene, which must stay alive until then.
  std::vector<std::pair<host::Component*, const engine::ComponentDesc*>> filled;
  std::function<void(FakeObject&, const engine::ObjectDesc&)> build = [&](FakeObject& o, const engine::ObjectDesc& d) {
    // Components are added in file order, since the checks below find them by index.
    for (const auto& c : d.components) filled.emplace_back(&o.addComponent(c.cls->create(), c.cls->name), &c);
    for (const auto& child : d.children) build(o.addChild(child.name), child);
  };
  for (const auto& root : scene.value->roots) build(*live.emplace_back(std::make_unique<FakeObject>(root.name)), root);
  const engine::ObjectResolver resolve = [&](std::string_view path) { return filetest::findPath(live, path); };
  // Setting fields during the build would lose references to objects not yet made. The gate's Door
  // targets the gate's first child, and build adds an object's components before its children.
  for (auto [component, desc] : filled)
    for (const auto& [field, json] : desc->fields) field->set(*component, engine::toFieldValue(field->type, json, resolve));

  FakeObject& gate = *live[1];
  auto* d = dynamic_cast<Door*>(gate.components()[3]);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->locked);
  EXPECT_EQ(d->count, -7);
  EXPECT_FLOAT_EQ(d->speed, 2.5f);
  EXPECT_EQ(d->label, "front");
  EXPECT_EQ(d->hinge, host::Vec2(1, 2));
  EXPECT_EQ(d->tint, host::Vec4(1, 0, 0, 1));
  EXPECT_EQ(d->mode, filetest::DoorMode::Locked);
  EXPECT_EQ(d->target.get(), gate.kids()[0].get());
  EXPECT_EQ(d->box.get(), gate.components()[1]);
  EXPECT_FALSE(d->anyCollider);
  ASSERT_EQ(d->stops.size(), 2u);
  EXPECT_EQ(d->stops[0].get(), live[0].get());
  EXPECT_EQ(d->stops[1].get(), gate.kids()[0]->kids()[0].get());
  ASSERT_EQ(d->colliders.size(), 2u);
  EXPECT_EQ(d->colliders[0].get(), gate.components()[0]);
  EXPECT_EQ(d->colliders[1].get(), gate.components()[1]);
  EXPECT_EQ(d->codes, (std::vector<int32_t>{1, INT32_MAX, INT32_MIN}));
  EXPECT_EQ(d->spawn.name, "Crate");

  // Door has a field of its own called `type`, which must not be confused with the `type` member
  // that names a component's class.
  auto* sliding = dynamic_cast<Door*>(gate.components()[4]);
  ASSERT_NE(sliding, nullptr);
  EXPECT_EQ(sliding->type, "sliding");

  auto* trigger = dynamic_cast<host::BoxCollider*>(gate.components()[1]);
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->size, host::Vec3(2, 1, 1));
}

TEST(FieldTypeWords, ListingNamesEachKind) {
  host::ScriptRegistry registry;
  filetest::registerTestClasses(registry);
  const auto* door = registry.find("Door");
  EXPECT_EQ(engine::describeFieldType(door->field("mode")->type), "enum (Open, Closed, Locked)");
  EXPECT_EQ(engine::describeFieldType(door->field("stops")->type), "array of object reference");
  EXPECT_EQ(engine::describeFieldType(door->field("offset")->type), "vec3");
}

}  // namespace
