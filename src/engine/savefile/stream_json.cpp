/*
 * Renders a decoded stream as JSON whose keys keep the order in which they are set. streamToJson
 * walks the top-level records; objects nested in them are reached through their values, as record
 * calls classBody or arrayBody, which call value, which calls record again. A reference prints as
 * a bare id and is not followed, so cyclic graphs come to an end. The stream must come from a
 * successful read, since ids and layout indexes are used unchecked.
 */
#include "engine/savefile/stream_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/savefile/message_flags.h"

namespace engine::nrbf {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, as a JSON number.
Json floatJson(float f) {
  // JSON has no number for NaN or the infinities, so they become strings.
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char text[32];
  // Widening 0.1f directly would print 0.10000000149011612; going through the text "0.1" gives the
  // double 0.1. to_chars writes no terminator and strtod needs one.
  const auto end = std::to_chars(text, text + sizeof text, f).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json doubleJson(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return d;
}

Json dateTimeJson(uint64_t raw) {
  static const char* const kKinds[] = {"Unspecified", "Utc", "Local", "Local (ambiguous)"};
  Json j;
  // The low 62 bits are the ticks and the top two pick the kind, so the index stays within 0 to 3:
  // 0x4000000000000005 gives 5 ticks and Utc.
  j["ticks"] = raw & ((uint64_t{1} << 62) - 1);
  j["kind"] = kKinds[raw >> 62];
  return j;
}

// std::get throws when the variant holds another alternative, so these cases must match what
// readPrimitive stores for each type.
Json primitiveJson(const Primitive& p) {
  switch (p.type) {
    case PrimitiveType::Boolean: return std::get<bool>(p.value);
    case PrimitiveType::Single: return floatJson(std::get<float>(p.value));
    case PrimitiveType::Double: return doubleJson(std::get<double>(p.value));
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::String: return std::get<std::string>(p.value);
    case PrimitiveType::DateTime: return dateTimeJson(std::get<uint64_t>(p.value));
    case PrimitiveType::TimeSpan: return Json{{"ticks", std::get<int64_t>(p.value)}};
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return std::get<uint64_t>(p.value);
    case PrimitiveType::Null: return nullptr;
    // The signed integers, SByte to Int64, which all share int64_t.
    default: return std::get<int64_t>(p.value);
  }
}

std::string typeText(const MemberType& t) {
  switch (t.binary) {
    case BinaryType::Primitive: return std::string(primitiveTypeName(t.primitive));
    case BinaryType::PrimitiveArray: return std::string(primitiveTypeName(t.primitive)) + "[]";
    case BinaryType::SystemClass: return "SystemClass " + t.className;
    case BinaryType::Class: return "Class " + t.className + " (library " + std::to_string(t.libraryId) + ")";
    default: return std::string(binaryTypeName(t.binary));
  }
}

// Keeps only a reference, so the stream must outlive the writer.
class Writer {
 public:
  explicit Writer(const Stream& stream) : s_(stream) {}

  Json record(const Object& o) const {
    Json j;
    j["offset"] = o.offset;
    j["record"] = recordTypeName(static_cast<uint8_t>(o.record));
    j["id"] = o.id;
    switch (o.kind) {
      case Object::Kind::String: j["value"] = o.text; break;
      case Object::Kind::Class: classBody(o, j); break;
      case Object::Kind::Array: arrayBody(o, j); break;
    }
    return j;
  }

  // A member value or array element; `raw` when the slot's type says which
  // primitive it is, so the value needs no type of its own.
  Json value(const Value& v, bool raw) const {
    switch (v.kind) {
      case Value::Kind::Null: return nullptr;
      case Value::Kind::Primitive:
        if (raw) return primitiveJson(v.primitive);
        return Json{{"record", "MemberPrimitiveTyped"},
                    {"type", primitiveTypeName(v.primitive.type)},
                    {"value", primitiveJson(v.primitive)}};
      case Value::Kind::Object:
        if (v.byReference) return Json{{"ref", v.objectId}};
        // The reader takes this id from the object it has just stored, so find does not return
        // null here.
        return record(*s_.find(v.objectId));
    }
    return nullptr;
  }

  Json message(const MethodMessage& m) const {
    Json j;
    j["offset"] = m.offset;
    j["record"] = m.isReturn ? "MethodReturn" : "MethodCall";
    Json flags = Json::array();
    for (std::string_view name : messageFlagNames(m.flags)) flags.push_back(name);
    j["flags"] = std::move(flags);
    if (!m.isReturn) {
      j["method"] = m.methodName;
      j["type"] = m.typeName;
    }
    if (m.returnValue) j["returnValue"] = withCode(*m.returnValue);
    if (m.callContext) j["callContext"] = *m.callContext;
    // Tested by flag and not by size, so a message with zero inline arguments still shows an empty
    // list.
    if ((m.flags & message_flag::ArgsInline) != 0) {
      Json args = Json::array();
      for (const Value& a : m.args) args.push_back(withCode(a));
      j["args"] = std::move(args);
    }
    return j;
  }

 private:
  // Message values are null or primitive, because readValueWithCode makes no objects; the Object
  // kind needs no case here.
  static Json withCode(const Value& v) {
    if (v.kind == Value::Kind::Null) return Json{{"type", "Null"}};
    return Json{{"type", primitiveTypeName(v.primitive.type)}, {"value", primitiveJson(v.primitive)}};
  }

  void classBody(const Object& o, Json& j) const {
    const ClassLayout& layout = s_.layouts[o.layout];
    // layout.objectId is the object whose record declared the class. For a full class record that
    // is this very object, so the key would add nothing.
    if (o.record == RecordType::ClassWithId) j["metadataId"] = layout.objectId;
    j["class"] = layout.name;
    if (layout.libraryId) j["library"] = *layout.libraryId;
    Json members = Json::array();
    for (size_t i = 0; i < layout.memberNames.size(); ++i) {
      Json m;
      m["name"] = layout.memberNames[i];
      // memberTypes is empty when the record carried no types; primitives of such members then
      // print with their own type.
      const bool typed = i < layout.memberTypes.size();
      if (typed) m["type"] = typeText(layout.memberTypes[i]);
      m["value"] = value(o.values[i], typed && layout.memberTypes[i].binary == BinaryType::Primitive);
      members.push_back(std::move(m));
    }
    j["members"] = std::move(members);
  }

  void arrayBody(const Object& o, Json& j) const {
    const ArrayInfo& a = o.array;
    // The single-array records have no shape field in the stream, so none is shown for them.
    if (o.record == RecordType::BinaryArray) j["shape"] = arrayShapeName(a.shape);
    j["elementType"] = typeText(a.elementType);
    j["lengths"] = a.lengths;
    if (hasLowerBounds(a.shape)) j["lowerBounds"] = a.lowerBounds;
    const bool raw = a.elementType.binary == BinaryType::Primitive;
    Json elements = Json::array();
    for (const Value& e : o.values) elements.push_back(value(e, raw));
    j["elements"] = std::move(elements);
  }

  const Stream& s_;
};

}  // namespace

Json streamToJson(const Stream& stream) {
  const Writer w(stream);
  Json j;
  j["header"] = {{"offset", 0},
                 {"rootId", stream.rootId},
                 {"headerId", stream.headerId},
                 {"version", std::to_string(stream.majorVersion) + "." + std::to_string(stream.minorVersion)}};
  Json libraries = Json::array();
  for (const Library& l : stream.libraries) libraries.push_back({{"offset", l.offset}, {"id", l.id}, {"name", l.name}});
  j["libraries"] = std::move(libraries);
  if (stream.message) j["message"] = w.message(*stream.message);
  Json records = Json::array();
  for (size_t index : stream.topLevel) records.push_back(w.record(stream.objects[index]));
  j["records"] = std::move(records);
  j["messageEnd"] = stream.endOffset;
  return j;
}

Json playerToJson(const host::PlayerRecord& record) {
  // The three numbers in inner braces become an array, while the outer pairs that start with a
  // string become an object.
  return {{"level", record.level},
          {"position", {floatJson(record.position.x), floatJson(record.position.y), floatJson(record.position.z)}}};
}

}  // namespace engine::nrbf
