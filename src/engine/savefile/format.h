#pragma once
// Wire codes of the MS-NRBF binary object format: record types, member
// binary types and primitive types, with their names for messages and dumps.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a member or array element is typed; some carry more type information.
enum class BinaryType : uint8_t {
  Primitive = 0,  // + PrimitiveType; value written raw
  String = 1,
  Object = 2,
  SystemClass = 3,  // + class name
  Class = 4,        // + class name and library id
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,  // + PrimitiveType of the elements
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,    // only in method-call values
  String = 18,  // only in method-call values
};

// Shape of a general array record.
enum class ArrayShape : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The offset shapes carry a lower bound per dimension.
bool hasLowerBounds(ArrayShape shape);

// Names as the format spells them; "unknown" for codes outside the enum.
std::string_view recordTypeName(uint8_t code);
std::string_view binaryTypeName(BinaryType type);
std::string_view primitiveTypeName(PrimitiveType type);
std::string_view arrayShapeName(ArrayShape shape);

// A name from a stream, for a one-line message: in double quotes, control
// and non-ASCII bytes as \xNN, cut after 64 bytes.
std::string quoted(std::string_view name);

// "a" or "an" before a type or record name.
std::string_view article(std::string_view name);

// True for the primitive types a member, array or typed value may have
// (everything but Null and String, which only method-call values use).
bool isMemberPrimitive(uint8_t code);

}  // namespace engine::nrbf
