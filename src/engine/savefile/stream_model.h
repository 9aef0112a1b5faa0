#pragma once
// The neutral object graph a stream decodes to: libraries, class layouts,
// objects (class instances, arrays, strings), values and the optional
// method message. Nothing here names a program type; a class is only a name,
// a library and its members.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/savefile/format.h"

namespace engine::nrbf {

// A primitive value. Signed integers and time spans are held as int64_t,
// unsigned ones and date-times (ticks with the kind in the top two bits) as
// uint64_t, Decimal as its decimal text, Char as its UTF-8 bytes, and the
// String of method-call values as text.
struct Primitive {
  PrimitiveType type = PrimitiveType::Int32;
  std::variant<bool, int64_t, uint64_t, float, double, std::string> value = int64_t{0};
};

struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  Primitive primitive;       // Kind::Primitive
  int32_t objectId = 0;      // Kind::Object: the object's id
  bool byReference = false;  // Kind::Object: a member reference, not the object written in place
  size_t offset = 0;         // where the value starts in the stream
};

// The type of a member or of an array's elements.
struct MemberType {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
  std::string className;                           // SystemClass, Class
  int32_t libraryId = 0;                           // Class
};

struct Library {
  int32_t id = 0;
  std::string name;  // short or full display name, as written
  size_t offset = 0;
};

// Member names and (when the record carried them) member types of a class,
// shared by every object written with the same metadata.
struct ClassLayout {
  std::string name;
  std::optional<int32_t> libraryId;  // empty for system classes
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // empty when the record carried no types
  int32_t objectId = 0;                 // the object whose record declared it
};

struct ArrayInfo {
  ArrayShape shape = ArrayShape::Single;
  std::vector<int32_t> lengths;      // one per dimension
  std::vector<int32_t> lowerBounds;  // one per dimension, 0 unless an offset shape
  MemberType elementType;
};

struct Object {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  RecordType record = RecordType::ClassWithMembersAndTypes;
  int32_t id = 0;
  size_t offset = 0;
  size_t layout = 0;          // Class: index into Stream::layouts
  std::vector<Value> values;  // Class: one per member; Array: elements in row-major order
  ArrayInfo array;            // Array
  std::string text;           // String
};

// A remote-method call or return record; only its inline parts are kept.
struct MethodMessage {
  bool isReturn = false;
  int32_t flags = 0;
  size_t offset = 0;
  std::string methodName;  // call only
  std::string typeName;    // call only
  std::optional<std::string> callContext;
  std::optional<Value> returnValue;  // return with an inline value
  std::vector<Value> args;           // inline arguments
};

struct Stream {
  int32_t rootId = 0;  // 0: no root object
  int32_t headerId = 0;
  int32_t majorVersion = 1;
  int32_t minorVersion = 0;
  std::vector<Library> libraries;
  std::vector<ClassLayout> layouts;
  std::vector<Object> objects;   // in stream order, nested ones after their parent
  std::vector<size_t> topLevel;  // objects written as records of their own, in order
  std::unordered_map<int32_t, size_t> objectById;
  std::unordered_map<int32_t, size_t> libraryById;
  std::optional<MethodMessage> message;
  size_t endOffset = 0;  // where the MessageEnd record is

  const Object* find(int32_t id) const;
  const Library* findLibrary(int32_t id) const;
};

}  // namespace engine::nrbf
