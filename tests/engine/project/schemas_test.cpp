// The schemas of scene data: one class with a field of every kind, each
// field's schema, its default, and the two forms a component takes.
#include <set>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/project/field_kinds.h"
#include "engine/project/schemas.h"
#include "host/audio.h"
#include "host/event.h"
#include "host/services.h"

namespace {

using host::FieldKind;
using nlohmann::json;

// The tests register a class with a field of every kind, generate the file schemas from that
// registry, and compare parts of them with JSON written out by hand. The table from cases() holds
// the expected schema and default for each field and has to agree with the initial values and
// registrations of Every. The fixture builds the registry, then the schemas, then references into
// the scene schema, in that order. The last test asks a field kind for its schema directly,
// without the fixture.
struct Target : host::SceneScript {};
// No field refers to this class. It shows that a reference to Target lists Target alone, while a
// binding's target may be any registered class.
struct Other : host::SceneScript {};
enum class Mode { Open, Closed };

// The initial values become the defaults in the schemas, so changing one here means changing its
// row in cases(). The unset references, the clip and the binding get no default at all.
struct Every : host::SceneScript {
  bool flag = true;
  int32_t count = 7;
  // As a double, 0.1f is about 0.100000001, yet the expected default is exactly 0.1. The schema
  // must therefore carry the short decimal form, not the widened float.
  float speed = 0.1f;
  std::string label = "front";
  host::Vec2 size{1, 2};
  host::Vec3 offset{1, 2, 3};
  host::Vec4 colour{1, 0.5f, 0, 1};
  Mode mode = Mode::Closed;
  host::Ref<host::SceneObject> follow;
  host::Ref<Target> target;
  host::TemplateRef crate{"Crate"};
  host::Ref<host::AudioClip> clip;
  host::CommandBinding onClick;
  std::vector<float> weights{1.5f};
  // The three strings are, in order, the keyboard, joystick and mobile members of the default.
  host::InputBinding jump{"Z", "A", "Jump"};
  host::Event onSlide{"onSlide"};
  int32_t seen = 3;
  void Open() {}
};

host::ScriptRegistry everyKind() {
  host::ScriptRegistry r;
  // The classes are added out of alphabetical order, while the tests expect Every, Other, Target,
  // so the generated lists must be sorted by name.
  r.add<Target>("Target");
  r.add<Other>("Other");
  // The argument type given to binding() and event() picks the definition their schemas refer to:
  // nullopt leads to binding.none and Float to binding.float. What is added with state() or
  // command() does not become a settable field.
  r.add<Every>("Every")
      .field("flag", &Every::flag)
      .field("count", &Every::count)
      .field("speed", &Every::speed)
      .field("label", &Every::label)
      .field("size", &Every::size)
      .field("offset", &Every::offset)
      .field("colour", &Every::colour)
      .field("mode", &Every::mode, {"Open", "Closed"})
      .field("follow", &Every::follow)
      .field("target", &Every::target)
      .field("crate", &Every::crate)
      .field("clip", &Every::clip)
      .binding("onClick", &Every::onClick, std::nullopt)
      .field("weights", &Every::weights)
      .field("jump", &Every::jump)
      .event("onSlide", &Every::onSlide, FieldKind::Float)
      .state("seen", &Every::seen)
      .command("Open", &Every::Open);
  return r;
}

// The bounds are the largest finite float. JSON numbers are usually read as doubles, so a larger
// one could not be stored in a float field.
const char* kNumber = R"({"type": "number", "minimum": -3.4028234663852886e38, "maximum": 3.4028234663852886e38})";
const char* kRef = R"({"type": "object", "properties": {"ref": {"type": "string"}}, "required": ["ref"], "additionalProperties": false})";
const char* kAnyClass =
    R"({"type": "object", "properties": {"ref": {"type": "string"}, "component": {"enum": ["Every", "Other", "Target"]}},
        "required": ["ref", "component"], "additionalProperties": false})";
// One row per field of Every. The schema is compared after description and default have been taken
// out, and the default is checked separately.
struct Case {
  const char* field;
  FieldKind kind;
  std::string schema;   // without its description and default
  const char* initial;  // the default; null for none
};

std::vector<Case> cases() {
  // Passing n twice makes the shortest and longest length equal, so vector(3) accepts exactly
  // three numbers. Doubled braces are fmt's way to write one brace; the braces inside kNumber are
  // an argument and stay single.
  const auto vector = [&](int n) {
    return fmt::format(R"({{"type": "array", "items": {}, "minItems": {}, "maxItems": {}}})", kNumber, n, n);
  };
  return {
      {"flag", FieldKind::Bool, R"({"type": "boolean"})", "true"},
      {"count", FieldKind::Int, R"({"type": "integer", "minimum": -2147483648, "maximum": 2147483647})", "7"},
      {"speed", FieldKind::Float, kNumber, "0.1"},
      {"label", FieldKind::String, R"({"type": "string"})", R"("front")"},
      {"size", FieldKind::Vec2, vector(2), "[1, 2]"},
      {"offset", FieldKind::Vec3, vector(3), "[1, 2, 3]"},
      {"colour", FieldKind::Vec4, vector(4), "[1, 0.5, 0, 1]"},
      {"mode", FieldKind::Enum, R"({"enum": ["Open", "Closed"]})", R"("Closed")"},
      {"follow", FieldKind::Object, fmt::format(R"({{"anyOf": [{{"type": "null"}}, {}]}})", kRef), nullptr},
      {"target", FieldKind::Component,
       R"({"anyOf": [{"type": "null"}, {"type": "object", "properties": {"ref": {"type": "string"},
          "component": {"enum": ["Target"]}}, "required": ["ref", "component"], "additionalProperties": false}]})",
       nullptr},
      {"crate", FieldKind::Template, R"({"type": "string"})", R"("Crate")"},
      {"clip", FieldKind::Asset, R"({"type": "string"})", nullptr},
      {"onClick", FieldKind::Binding,
       R"({"anyOf": [{"type": "null"}, {"$ref": "#/$defs/binding.none"},
                     {"type": "array", "items": {"$ref": "#/$defs/binding.none"}}]})",
       nullptr},
      {"weights", FieldKind::Array, fmt::format(R"({{"type": "array", "items": {}}})", kNumber), "[1.5]"},
      {"jump", FieldKind::InputBinding,
       R"({"type": "object", "properties": {"keyboard": {"type": "string", "pattern": "^[A-Za-z0-9]$"},
          "joystick": {"type": "string"}, "mobile": {"type": "string"}}, "required": ["keyboard", "joystick", "mobile"],
          "additionalProperties": false})",
       R"({"keyboard": "Z", "joystick": "A", "mobile": "Jump"})"},
      {"onSlide", FieldKind::Event,
       R"({"anyOf": [{"type": "null"}, {"type": "array", "items": {"$ref": "#/$defs/binding.float"}}]})", "[]"},
  };
}

class Schemas : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and each of these reads the ones
  // before it. Moving one up would make it use an object that is not built yet.
  host::ScriptRegistry registry = everyKind();
  engine::FileSchemas schemas = engine::fileSchemas(registry);
  // These are references into schemas, not copies, so they are valid only as long as the fixture's
  // schemas are left in place.
  const json& every = schemas.scene["$defs"]["class.Every"];
  // The first form puts the fields beside type; the second, used below, puts them inside a fields
  // object.
  const json& inlineForm = every["oneOf"][0];
  const json& nestedFields = every["oneOf"][1]["properties"]["fields"]["properties"];
};

TEST_F(Schemas, EveryKindHasItsSchemaAndDefaultInBothForms) {
  std::set<FieldKind> covered;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.field);
    covered.insert(c.kind);
    // This has to stop the test, since reading a missing key of a const json object is undefined.
    ASSERT_TRUE(inlineForm["properties"].contains(c.field));
    // A copy is taken because description and default are erased from it below.
    json schema = inlineForm["properties"][c.field];
    // The two forms are compared before anything is erased, so their descriptions and defaults
    // must match as well.
    EXPECT_EQ(schema, nestedFields[c.field]);
    // A missing description reads as an empty string here, so both cases fail.
    EXPECT_FALSE(schema.value("description", "").empty());
    if (c.initial) EXPECT_EQ(schema["default"], json::parse(c.initial));
    else EXPECT_FALSE(schema.contains("default"));
    schema.erase("description");
    schema.erase("default");
    EXPECT_EQ(schema, json::parse(c.schema));
  }
  // The set counts distinct kinds, so two rows of one kind cannot hide a gap. A kind added to the
  // engine fails here until Every and cases() cover it.
  EXPECT_EQ(covered.size(), engine::fieldKinds().size()) << "a field kind has no case here";
}

TEST_F(Schemas, ComponentFormsAreClosedAndStateIsNotSettable) {
  EXPECT_EQ(inlineForm["properties"]["type"], json({{"const", "Every"}}));
  EXPECT_EQ(inlineForm["additionalProperties"], false);
  // In oneOf exactly one branch may match. Refusing a fields member here leaves such a component
  // to the second form alone.
  EXPECT_EQ(inlineForm["not"], json::parse(R"({"required": ["fields"]})"));
  EXPECT_EQ(every["oneOf"][1]["required"], json::array({"fields"}));
  EXPECT_EQ(every["oneOf"][1]["properties"]["fields"]["additionalProperties"], false);
  // The member seen was registered with state(), so neither form may offer it.
  EXPECT_FALSE(inlineForm["properties"].contains("seen"));
  EXPECT_FALSE(nestedFields.contains("seen"));
}

TEST_F(Schemas, ComponentsNameOnlyRegisteredClasses) {
  const json& component = schemas.scene["$defs"]["component"];
  EXPECT_EQ(component["properties"]["type"]["enum"], json::array({"Every", "Other", "Target"}));
  // In JSON Schema a condition on properties also holds when the property is absent, so without
  // this rule a component lacking type would meet the condition of every class.
  EXPECT_EQ(component["required"], json::array({"type"}));
  // There is one condition for each of the three registered classes.
  ASSERT_EQ(component["allOf"].size(), 3u);
  EXPECT_EQ(component["allOf"][0], json::parse(R"({"if": {"properties": {"type": {"const": "Every"}}},
                                                   "then": {"$ref": "#/$defs/class.Every"}})"));
}

TEST_F(Schemas, EachFileStandsAloneOnTheSameDefinitions) {
  for (const json* file : {&schemas.project, &schemas.scene, &schemas.templateFile}) {
    EXPECT_EQ((*file)["$schema"], "https://json-schema.org/draft/2020-12/schema");
    // References such as #/$defs/object are resolved within their own document, so each file needs
    // the full set of definitions.
    EXPECT_EQ((*file)["$defs"], schemas.scene["$defs"]);
  }
  EXPECT_EQ(schemas.templateFile["$ref"], "#/$defs/object");
  // Objects are optional, which fits a scene that holds nothing but its name.
  EXPECT_EQ(schemas.scene["required"], json::array({"name"}));
  EXPECT_EQ(schemas.scene["additionalProperties"], false);
  EXPECT_EQ(schemas.project["required"], json::array({"name", "scenes"}));
}

// A binding names a command of its target's class that takes what the control passes.
TEST_F(Schemas, BindingsNameCommandsOfTheTargetsClassWithTheirArgument) {
  const json& defs = schemas.scene["$defs"];
  ASSERT_TRUE(defs.contains("binding.none"));
  ASSERT_TRUE(defs.contains("binding.float"));
  const json& none = defs["binding.none"];
  EXPECT_EQ(none["required"], json::array({"target", "command"}));
  EXPECT_EQ(none["additionalProperties"], false);
  // One of the two operands must be a std::string, because two C string pointers cannot be added.
  EXPECT_EQ(none["properties"]["target"], json::parse(std::string(R"({"anyOf": [{"type": "null"}, )") + kAnyClass + "]}"));
  // Finds the condition written for a class and returns the commands it allows. A class without a
  // condition gives null, which differs from an empty array, so a missing rule cannot pass for a
  // class without commands.
  const auto commandsOf = [](const json& def, const char* cls) {
    for (const auto& c : def["allOf"])
      if (c["if"]["properties"]["target"]["properties"]["component"]["const"] == cls)
        return c["then"]["properties"]["command"]["enum"];
    return json();
  };
  EXPECT_EQ(commandsOf(none, "Every"), json::array({"Open"}));
  // Other has no commands but still gets a rule, and an empty enum accepts no command name.
  EXPECT_EQ(commandsOf(none, "Other"), json::array());
  EXPECT_EQ(commandsOf(defs["binding.float"], "Every"), json::array());  // Open takes no argument
}

TEST(FieldSchema, AnArrayOfArraysTakesNothing) {
  host::FieldType nested;
  nested.kind = FieldKind::Array;
  nested.element = FieldKind::Array;
  // The schema false accepts no value, so a field of this type cannot be set from a file.
  EXPECT_EQ(engine::fieldKind(FieldKind::Array).schema(nested, {}), json(false));
}

}  // namespace
