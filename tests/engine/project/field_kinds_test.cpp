// The field kinds table: a value of every kind read from scene JSON and
// written back as listings and scenario checks show it, and each kind's empty
// value written the same way.
#include <set>

#include <gtest/gtest.h>

#include "engine/project/field_kinds.h"
#include "support/project_files.h"

namespace {

using host::FieldKind;
using nlohmann::json;

// Reads a JSON sample of each field kind through its row in the kinds table, writes the value back
// and compares the text with what is expected. A second pass does the same starting from null. The
// cases carry the field types, while the fixture supplies what reading and writing need: an object
// tree, one clip, resolvers from names to objects and assets, and a writer from objects to paths.
// The names in the samples must therefore match the fixture's Gate, Gate/Panel and Hit.
class Clip final : public host::Asset {
 public:
  explicit Clip(std::string name) : name_(std::move(name)) {
    // The slot keeps this object's address, so a Clip has to stay where it was built; a copy's
    // slot would still point at the first one.
    slot_.target = this;
    bindSlot(engine::EngineAccess::key(), &slot_);
  }
  const std::string& name() const override { return name_; }

 private:
  host::Slot slot_;
  std::string name_;
};

struct Case {
  FieldKind kind;
  host::FieldType type;
  const char* read;     // scene JSON
  const char* written;  // what writing its value gives
  const char* empty;    // what writing the value read from null gives
};

host::FieldType typeOf(FieldKind kind) {
  host::FieldType t;
  t.kind = kind;
  return t;
}

// Some kinds need more than the kind itself, such as the enum names or the element kind of an
// array. The enum reads null as its first name, "Open", so reordering the names changes that
// result. In the event case the second binding asks Gate/Panel for a BoxCollider it lacks, so its
// target is written as null while the command "Close" is kept.
std::vector<Case> cases() {
  host::FieldType mode = typeOf(FieldKind::Enum);
  mode.enumNames = {"Open", "Closed", "Locked"};
  host::FieldType clip = typeOf(FieldKind::Asset);
  clip.assetMember = "clips";
  host::FieldType stops = typeOf(FieldKind::Array);
  stops.element = FieldKind::Object;
  host::FieldType onSlide = typeOf(FieldKind::Event);
  onSlide.bindingArgument = FieldKind::Float;
  const char* binding = R"({"target": {"ref": "Gate", "component": "BoxCollider"}, "command": "Open"})";
  return {
      {FieldKind::Bool, typeOf(FieldKind::Bool), "true", "true", "false"},
      {FieldKind::Int, typeOf(FieldKind::Int), "-2147483648", "-2147483648", "0"},
      {FieldKind::Float, typeOf(FieldKind::Float), "2.5", "2.5", "0"},
      {FieldKind::String, typeOf(FieldKind::String), R"("front")", R"("front")", R"("")"},
      {FieldKind::Vec2, typeOf(FieldKind::Vec2), "[1, 2]", "[1, 2]", "[0, 0]"},
      {FieldKind::Vec3, typeOf(FieldKind::Vec3), "[1, 2, 3]", "[1, 2, 3]", "[0, 0, 0]"},
      {FieldKind::Vec4, typeOf(FieldKind::Vec4), "[1, 2, 3, 0.5]", "[1, 2, 3, 0.5]", "[0, 0, 0, 0]"},
      {FieldKind::Enum, mode, R"("Locked")", R"("Locked")", R"("Open")"},
      {FieldKind::Object, typeOf(FieldKind::Object), R"({"ref": "Gate/Panel"})", R"("Gate/Panel")", "null"},
      {FieldKind::Component, typeOf(FieldKind::Component), R"({"ref": "Gate", "component": "BoxCollider"})", R"("Gate")",
       "null"},
      {FieldKind::Template, typeOf(FieldKind::Template), R"("Crate")", R"("Crate")", R"("")"},
      {FieldKind::Asset, clip, R"("Hit")", R"("Hit")", "null"},
      {FieldKind::Binding, typeOf(FieldKind::Binding), binding, R"({"target": "Gate", "command": "Open"})", "null"},
      {FieldKind::Array, stops, R"([{"ref": "Gate"}, null, {"ref": "Gate/Panel"}])", R"(["Gate", null, "Gate/Panel"])", "[]"},
      {FieldKind::InputBinding, typeOf(FieldKind::InputBinding), R"({"keyboard": "Z", "joystick": "A", "mobile": "Jump"})",
       R"({"keyboard": "Z", "joystick": "A", "mobile": "Jump"})", R"({"keyboard": "", "joystick": "", "mobile": ""})"},
      {FieldKind::Event, onSlide,
       R"([{"target": {"ref": "Gate", "component": "BoxCollider"}, "command": "Open"},
           {"target": {"ref": "Gate/Panel", "component": "BoxCollider"}, "command": "Close"}])",
       R"([{"target": "Gate", "command": "Open"}, {"target": null, "command": "Close"}])", "[]"},
  };
}

class FieldKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    gate = roots.emplace_back(std::make_unique<filetest::FakeObject>("Gate")).get();
    // Only Gate gets the collider; giving one to Panel would break the event case that expects a
    // null target.
    gate->addComponent(std::make_unique<host::BoxCollider>(), "BoxCollider");
    panel = &gate->addChild("Panel");
  }

  std::vector<std::unique_ptr<filetest::FakeObject>> roots;
  filetest::FakeObject* gate = nullptr;
  filetest::FakeObject* panel = nullptr;
  Clip hit{"Hit"};
  const engine::ObjectResolver objects = [this](std::string_view path) { return filetest::findPath(roots, path); };
  const engine::AssetResolver assets = [this](std::string_view member, std::string_view name) {
    return member == "clips" && name == "Hit" ? host::Ref<host::Referable>(&hit) : host::Ref<host::Referable>();
  };
  // An object outside the fixture, or no object at all, becomes JSON null. The return type is
  // spelled out because the branches return different types.
  const engine::ObjectPathWriter paths = [this](const host::SceneObject* o) -> json {
    if (o == gate) return "Gate";
    if (o == panel) return "Gate/Panel";
    return nullptr;
  };
};

TEST_F(FieldKinds, ReadAndWriteAValueOfEveryKind) {
  std::set<FieldKind> covered;
  for (const Case& c : cases()) {
    const engine::FieldKindRow& row = engine::fieldKind(c.kind);
    SCOPED_TRACE(engine::describeFieldType(c.type));
    EXPECT_EQ(row.kind, c.kind);
    covered.insert(c.kind);
    const engine::FieldResolvers resolvers{objects, assets};
    // Both sides are compared as parsed JSON, so spacing and member order do not count, and a
    // number written as 1.0 equals 1.
    EXPECT_EQ(row.write(row.read(c.type, json::parse(c.read), resolvers), c.type, paths), json::parse(c.written));
    EXPECT_EQ(row.write(row.read(c.type, nullptr, resolvers), c.type, paths), json::parse(c.empty));
  }
  // Walks the table in the other direction, so a kind that gains a row there without a sample here
  // fails the test.
  for (const engine::FieldKindRow& row : engine::fieldKinds())
    EXPECT_TRUE(covered.count(row.kind)) << "FieldKind " << static_cast<int>(row.kind) << " has no case here";
}

}  // namespace
