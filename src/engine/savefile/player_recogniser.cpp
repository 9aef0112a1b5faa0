#include "engine/savefile/player_recogniser.h"

#include <cmath>
#include <optional>

#include "engine/savefile/player_names.h"

namespace engine::nrbf {
namespace {

std::string describe(const Stream& stream, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Primitive: {
      const std::string_view type = primitiveTypeName(v.primitive.type);
      return std::string(article(type)) + " " + std::string(type);
    }
    case Value::Kind::Object: {
      const Object* o = stream.find(v.objectId);
      if (!o) return "a missing object";
      switch (o->kind) {
        case Object::Kind::Class: return "an instance of " + quoted(stream.layouts[o->layout].name);
        case Object::Kind::Array: return "an array";
        case Object::Kind::String: return "a string";
      }
    }
  }
  return "something else";
}

PlayerMatch broken(size_t offset, std::string problem) {
  PlayerMatch m;
  m.kind = PlayerMatch::Kind::Broken;
  m.offset = offset;
  m.problem = std::move(problem);
  return m;
}

std::optional<size_t> memberIndex(const ClassLayout& layout, std::string_view name) {
  for (size_t i = 0; i < layout.memberNames.size(); ++i)
    if (layout.memberNames[i] == name) return i;
  return std::nullopt;
}

}  // namespace

bool isPlayerClassName(std::string_view name) {
  if (name.size() < kPlayerClassName.size() || !name.ends_with(kPlayerClassName)) return false;
  if (name.size() == kPlayerClassName.size()) return true;
  const char before = name[name.size() - kPlayerClassName.size() - 1];
  return before == '.' || before == '+';
}

PlayerMatch findPlayer(const Stream& stream) {
  const Object* root = stream.find(stream.rootId);
  if (!root || root->kind != Object::Kind::Class) return {};
  const ClassLayout& layout = stream.layouts[root->layout];
  if (!isPlayerClassName(layout.name)) return {};
  const std::string where = "the " + quoted(layout.name) + " record";

  const auto level = memberIndex(layout, "level");
  if (!level) return broken(root->offset, where + " has no member level");
  const Value& levelValue = root->values[*level];
  if (levelValue.kind != Value::Kind::Primitive || levelValue.primitive.type != PrimitiveType::Int32)
    return broken(levelValue.offset, "the player record's level is " + describe(stream, levelValue) + ", not an Int32");

  const auto position = memberIndex(layout, "position");
  if (!position) return broken(root->offset, where + " has no member position");
  const Value& positionValue = root->values[*position];
  const Object* array = positionValue.kind == Value::Kind::Object ? stream.find(positionValue.objectId) : nullptr;
  if (!array || array->kind != Object::Kind::Array)
    return broken(positionValue.offset,
                  "the player record's position is " + describe(stream, positionValue) + ", not an array");
  if (array->array.lengths.size() != 1)
    return broken(array->offset, "the player record's position is an array of " +
                                     std::to_string(array->array.lengths.size()) +
                                     " dimensions, not a list of numbers");
  if (array->values.size() < 3)
    return broken(array->offset, "the player record's position holds " + std::to_string(array->values.size()) +
                                     " numbers, fewer than three");
  float xyz[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    const Value& e = array->values[i];
    if (e.kind != Value::Kind::Primitive || e.primitive.type != PrimitiveType::Single)
      return broken(e.offset, "the player record's position element " + std::to_string(i) + " is " +
                                  describe(stream, e) + ", not a Single");
    xyz[i] = std::get<float>(e.primitive.value);
    if (!std::isfinite(xyz[i]))
      return broken(e.offset, "the player record's position element " + std::to_string(i) + " is not a finite number");
  }

  PlayerMatch m;
  m.kind = PlayerMatch::Kind::Player;
  m.record.level = static_cast<int32_t>(std::get<int64_t>(levelValue.primitive.value));
  m.record.position = {xyz[0], xyz[1], xyz[2]};
  return m;
}

}  // namespace engine::nrbf
