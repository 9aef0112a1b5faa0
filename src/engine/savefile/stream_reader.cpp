/*
 * Parses a byte span into a Stream in one forward pass, and turns a format fault into an error
 * with its byte offset. Parsing is recursive: run takes the top-level records, readObject
 * dispatches on their type, and readValueRecord calls readObject again for objects written in
 * place. Objects and layouts are held by index meanwhile, because nested records can grow the
 * vectors and move their contents. References and library ids may point forward, so they are
 * collected and checked in finish. Counts from the stream are checked against the bytes left or
 * the memory budget before storage is reserved.
 */
#include "engine/savefile/stream_reader.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/savefile/byte_reader.h"
#include "engine/savefile/message_flags.h"
#include "engine/savefile/primitive_codec.h"

namespace engine::nrbf {
namespace {

// The highest rank .NET allows; it also bounds the per-dimension loops in readBinaryArray.
constexpr int32_t kMaxRank = 32;

// What an object may be to fill a slot of a declared type. Slots of class
// types may hold anything: the declared class can be an interface or a base
// that a string, an array or a boxed primitive satisfies.
enum class Expect : uint8_t { Any, String, Array };

// The three array slots share one answer, so the element type of an array is not compared with
// what the slot declares.
Expect expectFor(BinaryType slot) {
  switch (slot) {
    case BinaryType::String: return Expect::String;
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
    case BinaryType::PrimitiveArray: return Expect::Array;
    default: return Expect::Any;
  }
}

// Applied to references in finish. Objects written in place meet the same rule in readValueRecord,
// as they are read.
bool fits(Expect expect, Object::Kind kind) {
  switch (expect) {
    case Expect::Any: return true;
    case Expect::String: return kind == Object::Kind::String;
    case Expect::Array: return kind == Object::Kind::Array;
  }
  return false;
}

std::string_view expectName(Expect expect) {
  switch (expect) {
    case Expect::Any: return "any object";
    case Expect::String: return "a string";
    case Expect::Array: return "an array";
  }
  return "";
}

std::string_view kindName(Object::Kind kind) {
  switch (kind) {
    case Object::Kind::Class: return "a class instance";
    case Object::Kind::Array: return "an array";
    case Object::Kind::String: return "a string";
  }
  return "";
}

// Relies on recordTypeName answering "unknown" for a code without a name; the number is then shown
// instead.
std::string recordName(uint8_t code) {
  const std::string_view name = recordTypeName(code);
  if (name == "unknown") return "unknown record type " + std::to_string(code);
  return std::string(article(name)) + " " + std::string(name) + " record";
}

// Reads one stream and is then spent, as run moves stream_ out. A fault at any depth leaves by
// exception through fail, so the read methods return no status and their callers check none.
class Parser {
 public:
  Parser(std::span<const uint8_t> bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

  // The header comes first, then one top-level record per turn until MessageEnd. The type byte of
  // a record is consumed here, so the read methods start at the byte after it and get its offset
  // as `at`.
  Stream run() {
    readHeader();
    for (;;) {
      const size_t at = in_.offset();
      const uint8_t code = in_.u8("the record type");
      switch (static_cast<RecordType>(code)) {
        case RecordType::MessageEnd:
          stream_.endOffset = at;
          // Must run before the move below, since it looks ids up in stream_.
          finish();
          return std::move(stream_);
        case RecordType::BinaryLibrary: readLibrary(at); break;
        case RecordType::MethodCall:
        case RecordType::MethodReturn: readMessage(static_cast<RecordType>(code), at); break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
          // Depth starts at 1. Nested objects are not listed in topLevel; they are reached through
          // the values of their parent.
          stream_.topLevel.push_back(readObject(static_cast<RecordType>(code), at, 1));
          break;
        case RecordType::SerializedStreamHeader: fail(at, "a second SerializedStreamHeader record");
        case RecordType::MemberPrimitiveTyped:
        case RecordType::MemberReference:
        case RecordType::ObjectNull:
        case RecordType::ObjectNullMultiple256:
        // These records stand for a value, so they belong only where readValueRecord is filling a
        // slot. No break is needed, as fail does not return.
        case RecordType::ObjectNullMultiple: fail(at, recordName(code) + " outside any object or array");
        default: fail(at, recordName(code));
      }
    }
  }

 private:
  // The object may come later in the stream, so the slot's demand is kept until finish can compare
  // it with the object's kind.
  struct PendingReference {
    int32_t id;
    size_t offset;
    Expect expect;
  };
  // A class or member type may name a library that is defined later, so the id waits for finish
  // too.
  struct LibraryUse {
    int32_t id;
    size_t offset;
  };

  [[noreturn]] static void fail(size_t at, const std::string& message) { throw FormatError(at, message); }

  // Adds to a running estimate of the memory the result takes and fails once it passes the limit;
  // nothing is given back. Charge before allocating by a count from the stream, so that a few
  // bytes claiming a huge array fail here and not in the allocator.
  void charge(size_t bytes, size_t at) {
    used_ += bytes;
    if (used_ > limits_.maxMemoryBytes)
      fail(at, "the stream needs more than " + std::to_string(limits_.maxMemoryBytes) + " bytes of memory");
  }

  std::string text(const char* what) {
    // Taken before the read, so that a failed charge points at the start of the string and not
    // past it.
    const size_t at = in_.offset();
    std::string s = in_.lengthPrefixedString(what);
    charge(s.size(), at);
    return s;
  }

  void readHeader() {
    const uint8_t code = in_.u8("the stream header");
    if (code != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
      fail(0, "the stream starts with " + recordName(code) + ", not a SerializedStreamHeader record");
    stream_.rootId = in_.i32("the root id");
    stream_.headerId = in_.i32("the header id");
    const size_t versionAt = in_.offset();
    stream_.majorVersion = in_.i32("the major version");
    stream_.minorVersion = in_.i32("the minor version");
    // Both fields are read before the test so that the message can show the full version; the
    // offset is that of the major number.
    if (stream_.majorVersion != 1 || stream_.minorVersion != 0)
      fail(versionAt, "format version " + std::to_string(stream_.majorVersion) + "." +
                          std::to_string(stream_.minorVersion) + ", only 1.0 is known");
  }

  void readLibrary(size_t at) {
    const size_t idAt = in_.offset();
    const int32_t id = in_.i32("the library id");
    if (id <= 0) fail(idAt, "library id " + std::to_string(id) + " is not positive");
    charge(sizeof(Library) + 64, at);  // with its place in the id index
    // The index is entered before the library is appended, so it must equal the size at this
    // moment; nothing up to push_back adds another library. If the id is taken, emplace keeps the
    // old entry and `it` leads to the first use.
    const auto [it, added] = stream_.libraryById.emplace(id, stream_.libraries.size());
    if (!added)
      fail(idAt, "library id " + std::to_string(id) + " is used a second time (first at byte " +
                     std::to_string(stream_.libraries[it->second].offset) + ")");
    Library library;
    library.id = id;
    library.offset = at;
    library.name = text("the library name");
    stream_.libraries.push_back(std::move(library));
  }

  // Registers an object before its content is read. That puts a parent ahead of its nested objects
  // and stops a nested record from reusing the parent's id. The result is an index, since a
  // reference would dangle once nested objects grow the vector. Only id 0 is refused; negative ids
  // pass.
  size_t newObject(Object::Kind kind, RecordType record, int32_t id, size_t at) {
    // The id follows the one-byte record type in each object record.
    const size_t idAt = at + 1;
    if (id == 0) fail(idAt, "object id 0 (it means no object)");
    charge(sizeof(Object) + 64, at);  // with its place in the id index
    const auto [it, added] = stream_.objectById.emplace(id, stream_.objects.size());
    if (!added)
      fail(idAt, "object id " + std::to_string(id) + " is used a second time (first at byte " +
                     std::to_string(stream_.objects[it->second].offset) + ")");
    Object& o = stream_.objects.emplace_back();
    o.kind = kind;
    o.record = record;
    o.id = id;
    o.offset = at;
    return stream_.objects.size() - 1;
  }

  size_t readObject(RecordType record, size_t at, size_t depth) {
    // Nesting uses the call stack, so it is capped. With a limit of 2, a top-level array (1) may
    // hold a class instance (2), but a string written in place inside that instance (3) fails.
    if (depth > limits_.maxDepth) fail(at, "objects nest deeper than " + std::to_string(limits_.maxDepth) + " levels");
    switch (record) {
      case RecordType::BinaryObjectString: return readString(at);
      case RecordType::BinaryArray: return readBinaryArray(at, depth);
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return readSingleArray(record, at, depth);
      default: return readClass(record, at, depth);
    }
  }

  size_t readString(size_t at) {
    const size_t index = newObject(Object::Kind::String, RecordType::BinaryObjectString, in_.i32("the object id"), at);
    std::string value = text("the string value");
    stream_.objects[index].text = std::move(value);
    return index;
  }

  // Member names, types and library of a full class record.
  ClassLayout readLayout(RecordType record, int32_t id, size_t at) {
    // The record type alone decides which parts exist: member types only for the "AndTypes"
    // records, a library id only for the ones that are not system classes.
    const bool typed =
        record == RecordType::ClassWithMembersAndTypes || record == RecordType::SystemClassWithMembersAndTypes;
    const bool system =
        record == RecordType::SystemClassWithMembers || record == RecordType::SystemClassWithMembersAndTypes;
    ClassLayout layout;
    layout.objectId = id;
    layout.name = text("the class name");
    const size_t countAt = in_.offset();
    const int32_t count = in_.i32("the member count");
    if (count < 0) fail(countAt, "member count " + std::to_string(count) + " is negative");
    // Every member name takes at least its length byte.
    if (static_cast<size_t>(count) > in_.remaining())
      fail(countAt, "member count " + std::to_string(count) + " is more than the " + std::to_string(in_.remaining()) +
                        " bytes that follow");
    charge(static_cast<size_t>(count) * (sizeof(std::string) + (typed ? sizeof(MemberType) : 0)), at);
    layout.memberNames.reserve(static_cast<size_t>(count));
    // Kept only so that an error can point at the repeated name.
    std::vector<size_t> nameOffsets;
    nameOffsets.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      nameOffsets.push_back(in_.offset());
      layout.memberNames.push_back(text("a member name"));
    }
    checkUniqueNames(layout, nameOffsets);
    if (typed) {
      in_.need(static_cast<size_t>(count), "the member types");
      // The codes come as one block and the extra data follows in the same order, so the codes are
      // held until the block ends. For Primitive, Class, PrimitiveArray, the bytes after the block
      // are a primitive type, a class name with library id, and a primitive type.
      std::vector<std::pair<uint8_t, size_t>> codes;
      for (int32_t i = 0; i < count; ++i) {
        const size_t typeAt = in_.offset();
        codes.emplace_back(in_.u8("a member type"), typeAt);
      }
      layout.memberTypes.reserve(codes.size());
      for (const auto& [code, typeAt] : codes) layout.memberTypes.push_back(readTypeInfo(code, typeAt));
    }
    // System classes have no library field; reading one for them would swallow the first four
    // bytes of the member values.
    if (!system) {
      const size_t libraryAt = in_.offset();
      layout.libraryId = in_.i32("the library id");
      libraryUses_.push_back({*layout.libraryId, libraryAt});
    }
    return layout;
  }

  // Members are found by name, so a name may not repeat.
  static void checkUniqueNames(const ClassLayout& layout, const std::vector<size_t>& offsets) {
    std::vector<std::pair<std::string_view, size_t>> sorted;
    sorted.reserve(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) sorted.emplace_back(layout.memberNames[i], offsets[i]);
    // Sorting by name, then offset, brings repeats together with the later one second. Names a, b,
    // a at 10, 12, 14 sort to a10, a14, b12, and the error points at 14.
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end(),
                                          [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != sorted.end())
      fail(std::next(twice)->second,
           "member " + quoted(twice->first) + " appears twice in class " + quoted(layout.name));
  }

  size_t readClass(RecordType record, size_t at, size_t depth) {
    const int32_t id = in_.i32("the object id");
    size_t layoutIndex = 0;
    size_t index = 0;
    if (record == RecordType::ClassWithId) {
      const size_t metadataAt = in_.offset();
      const int32_t metadataId = in_.i32("the metadata id");
      // Holds only objects with a full class record. If object 1 declares a class and object 2
      // reuses it, object 3 must name 1 as well; naming 2 fails.
      const auto it = layoutByObject_.find(metadataId);
      if (it == layoutByObject_.end())
        fail(metadataAt, "ClassWithId refers to the class of object " + std::to_string(metadataId) +
                             ", which no earlier class record declares");
      layoutIndex = it->second;
      index = newObject(Object::Kind::Class, record, id, at);
    } else {
      index = newObject(Object::Kind::Class, record, id, at);
      ClassLayout layout = readLayout(record, id, at);
      charge(sizeof(ClassLayout), at);
      layoutIndex = stream_.layouts.size();
      stream_.layouts.push_back(std::move(layout));
      // Entered before the members are read, so an object nested in this one can already reuse its
      // class, as a chain of list nodes does.
      layoutByObject_.emplace(id, layoutIndex);
    }
    stream_.objects[index].layout = layoutIndex;

    // Nested records may add layouts, so the types are copied out first.
    const ClassLayout& layout = stream_.layouts[layoutIndex];
    const size_t count = layout.memberNames.size();
    // When the record carried no member types the slots stay Object, so each value comes as a
    // record and may be of any kind.
    std::vector<BinaryType> slots(count, BinaryType::Object);
    std::vector<PrimitiveType> primitives(count, PrimitiveType::Int32);
    for (size_t i = 0; i < layout.memberTypes.size(); ++i) {
      slots[i] = layout.memberTypes[i].binary;
      primitives[i] = layout.memberTypes[i].primitive;
    }
    charge(count * sizeof(Value), at);
    // Collected locally and stored by index at the end, because reading a nested object may move
    // this one in memory.
    std::vector<Value> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      // A primitive slot holds the bare value, with no record type byte before it.
      if (slots[i] == BinaryType::Primitive) {
        Value v;
        v.offset = in_.offset();
        v.kind = Value::Kind::Primitive;
        v.primitive = readPrimitive(in_, primitives[i], "a member value");
        values.push_back(std::move(v));
      } else {
        // One slot and no runs, so a call appends exactly one value and values[i] stays the value
        // of memberNames[i].
        readValueRecord(slots[i], 1, false, values, depth);
      }
    }
    stream_.objects[index].values = std::move(values);
    return index;
  }

  // Serves class members and the element type of a BinaryArray. The code is already consumed and
  // `typeAt` is its place, which for members can lie well before the data read here. Object,
  // String and the arrays of these have nothing after the code.
  MemberType readTypeInfo(uint8_t code, size_t typeAt) {
    if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      fail(typeAt, "unknown member type " + std::to_string(code));
    MemberType type;
    type.binary = static_cast<BinaryType>(code);
    switch (type.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: type.primitive = readPrimitiveType("a member's primitive type"); break;
      case BinaryType::SystemClass: type.className = text("a member's class name"); break;
      case BinaryType::Class: {
        type.className = text("a member's class name");
        const size_t libraryAt = in_.offset();
        type.libraryId = in_.i32("a member's library id");
        libraryUses_.push_back({type.libraryId, libraryAt});
        break;
      }
      default: break;
    }
    return type;
  }

  PrimitiveType readPrimitiveType(const char* what) {
    const size_t at = in_.offset();
    const uint8_t code = in_.u8(what);
    // Checked before the cast, so that an unknown byte does not pass on as a PrimitiveType.
    if (!isMemberPrimitive(code)) fail(at, "unknown primitive type " + std::to_string(code));
    return static_cast<PrimitiveType>(code);
  }

  // One value record for a slot of the given type, appended to `out`; runs
  // of nulls (arrays only) may fill up to `slotsLeft` slots. Returns how many
  // slots it filled.
  size_t readValueRecord(BinaryType slot, size_t slotsLeft, bool runsAllowed, std::vector<Value>& out, size_t depth) {
    size_t at = in_.offset();
    uint8_t code = in_.u8("the record type");
    // A library record comes right before the first record that needs it.
    while (code == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
      readLibrary(at);
      // Moves on past the library, so that the value's offset and the error messages name the
      // value's own record.
      at = in_.offset();
      code = in_.u8("the record type");
    }
    const Expect expect = expectFor(slot);
    // Always ends in fail, so a call to it does not come back.
    const auto mismatch = [&](std::string_view what) {
      fail(at, recordName(code) + " where " + std::string(expectName(expect)) + " (a slot of type " +
                   std::string(binaryTypeName(slot)) + ") is due; it holds " + std::string(what));
    };
    Value v;
    v.offset = at;
    switch (static_cast<RecordType>(code)) {
      // Null fits a slot of any type, so `expect` is not consulted.
      case RecordType::ObjectNull: out.push_back(v); return 1;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        if (!runsAllowed) fail(at, recordName(code) + " among class members; runs of nulls fill array elements only");
        // One form counts in a single byte, the other in four. Both widen to int64_t, so one test
        // below catches zero and negative counts.
        const bool small = code == static_cast<uint8_t>(RecordType::ObjectNullMultiple256);
        const int64_t count = small ? int64_t{in_.u8("the null count")} : int64_t{in_.i32("the null count")};
        if (count <= 0) fail(at + 1, "a run of " + std::to_string(count) + " nulls");
        // In an array of 5 with 2 elements filled, slotsLeft is 3: a run of 3 completes the array
        // and a run of 4 fails.
        if (static_cast<uint64_t>(count) > slotsLeft)
          fail(at + 1, "a run of " + std::to_string(count) + " nulls where " + std::to_string(slotsLeft) +
                           " elements are left");
        // The copies share one offset, that of the run's record. Their memory was already charged
        // in readElements.
        out.insert(out.end(), static_cast<size_t>(count), v);
        return static_cast<size_t>(count);
      }
      case RecordType::MemberReference: {
        // The slot itself is paid for by the caller; this covers the extra entry in references_.
        charge(sizeof(PendingReference), at);
        v.kind = Value::Kind::Object;
        v.byReference = true;
        v.objectId = in_.i32("the referenced id");
        references_.push_back({v.objectId, at, expect});
        out.push_back(v);
        return 1;
      }
      case RecordType::MemberPrimitiveTyped: {
        // A boxed primitive can fill neither a string slot nor an array slot.
        if (expect != Expect::Any) mismatch("a primitive value");
        v.kind = Value::Kind::Primitive;
        const PrimitiveType type = readPrimitiveType("the value's primitive type");
        v.primitive = readPrimitive(in_, type, "the primitive value");
        out.push_back(std::move(v));
        return 1;
      }
      case RecordType::BinaryObjectString:
        if (expect == Expect::Array) mismatch("a string");
        break;
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        if (expect == Expect::String) mismatch("an array");
        break;
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        if (expect != Expect::Any) mismatch("a class instance");
        break;
      case RecordType::MessageEnd: fail(at, "a MessageEnd record while a member value or array element is due");
      default: fail(at, recordName(code) + " where a member value or array element is due");
    }
    // One level deeper than the object that owns the slot; this is where the recursion closes and
    // the depth limit takes hold.
    const size_t index = readObject(static_cast<RecordType>(code), at, depth + 1);
    v.kind = Value::Kind::Object;
    // Fetched through the index, as the object may have moved while its own content was read.
    v.objectId = stream_.objects[index].id;
    out.push_back(v);
    return 1;
  }

  // Elements of an array: raw values for primitive elements, else records.
  std::vector<Value> readElements(const MemberType& elementType, size_t count, size_t countAt, size_t at,
                                  size_t depth) {
    std::vector<Value> elements;
    if (elementType.binary == BinaryType::Primitive) {
      const size_t size = minimumSize(elementType.primitive);
      // Dividing keeps count * size from overflowing. With 10 bytes left and Int32 elements, 10 /
      // 4 = 2, so a count of 3 fails.
      if (count > in_.remaining() / size)
        fail(countAt, std::to_string(count) + " " + std::string(primitiveTypeName(elementType.primitive)) +
                          " elements need at least " + std::to_string(count) + " x " + std::to_string(size) +
                          " bytes but " + std::to_string(in_.remaining()) + " follow");
      // Still needed after the check above, because an element of one byte in the stream takes a
      // whole Value in memory.
      charge(count * sizeof(Value), at);
      elements.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        Value v;
        v.offset = in_.offset();
        v.kind = Value::Kind::Primitive;
        v.primitive = readPrimitive(in_, elementType.primitive, "an array element");
        elements.push_back(std::move(v));
      }
      return elements;
    }
    // Runs of nulls let a few bytes stand for many elements, so the budget
    // (not the bytes left) bounds the count here.
    charge(count * sizeof(Value), at);
    // Each call below adds at least one element and no more than are left, so the loop ends with
    // exactly `count`.
    elements.reserve(count);
    while (elements.size() < count) readValueRecord(elementType.binary, count - elements.size(), true, elements, depth);
    return elements;
  }

  size_t readSingleArray(RecordType record, size_t at, size_t depth) {
    const size_t index = newObject(Object::Kind::Array, record, in_.i32("the object id"), at);
    const size_t countAt = in_.offset();
    const int32_t length = in_.i32("the array length");
    if (length < 0) fail(countAt, "array length " + std::to_string(length) + " is negative");
    ArrayInfo info;
    info.lengths = {length};
    info.lowerBounds = {0};
    if (record == RecordType::ArraySinglePrimitive) {
      info.elementType.binary = BinaryType::Primitive;
      info.elementType.primitive = readPrimitiveType("the element type");
    } else {
      // These two records carry no element type of their own; it follows from the record type.
      info.elementType.binary = record == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
    }
    std::vector<Value> elements = readElements(info.elementType, static_cast<size_t>(length), countAt, at, depth);
    // Taken only now: a reference from before readElements could dangle after nested objects were
    // added.
    Object& o = stream_.objects[index];
    o.array = std::move(info);
    o.values = std::move(elements);
    return index;
  }

  size_t readBinaryArray(size_t at, size_t depth) {
    const size_t index = newObject(Object::Kind::Array, RecordType::BinaryArray, in_.i32("the object id"), at);
    ArrayInfo info;
    const size_t shapeAt = in_.offset();
    const uint8_t shape = in_.u8("the array shape");
    if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
      fail(shapeAt, "unknown array shape " + std::to_string(shape));
    info.shape = static_cast<ArrayShape>(shape);
    const size_t rankAt = in_.offset();
    const int32_t rank = in_.i32("the array rank");
    // Only the rectangular shapes may have more than one dimension, so rank 2 with shape Single
    // fails.
    const bool rectangular = info.shape == ArrayShape::Rectangular || info.shape == ArrayShape::RectangularOffset;
    if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1))
      fail(rankAt, "rank " + std::to_string(rank) + " for a " + std::string(arrayShapeName(info.shape)) + " array");
    const size_t lengthsAt = in_.offset();
    constexpr uint64_t kTooMany = uint64_t{1} << 32;  // over every budget
    uint64_t total = 1;
    // Remembered apart from the product, since a zero length empties the array even if the others
    // multiply past the limit: 100000 x 100000 x 0 is 0 elements and no fault.
    bool empty = false;
    for (int32_t i = 0; i < rank; ++i) {
      const size_t lengthAt = in_.offset();
      const int32_t length = in_.i32("an array length");
      if (length < 0) fail(lengthAt, "array length " + std::to_string(length) + " is negative");
      info.lengths.push_back(length);
      // Multiplying only while the product is at most 2^32, by a length below 2^31, keeps it below
      // 2^63, so it cannot wrap. 65536 x 65536 x 2 gives 2^33, and later lengths are then left
      // out.
      if (length == 0)
        empty = true;
      else if (total <= kTooMany)
        total *= static_cast<uint64_t>(length);  // saturates past kTooMany
    }
    if (empty) total = 0;
    // The bounds stand after all the lengths, and only in the offset shapes. The others get zeros,
    // so that lowerBounds has one entry per dimension either way.
    for (int32_t i = 0; i < rank; ++i)
      info.lowerBounds.push_back(hasLowerBounds(info.shape) ? in_.i32("a lower bound") : 0);
    const size_t typeAt = in_.offset();
    info.elementType = readTypeInfo(in_.u8("the element type"), typeAt);
    if (total > kTooMany) fail(lengthsAt, "the array lengths multiply to more than 2^32 elements");
    std::vector<Value> elements = readElements(info.elementType, static_cast<size_t>(total), lengthsAt, at, depth);
    Object& o = stream_.objects[index];
    o.array = std::move(info);
    o.values = std::move(elements);
    return index;
  }

  // A message value is a primitive type code and then the value, with no record type. Null has
  // nothing after its code, and a fresh Value already is null.
  Value readValueWithCode(const char* what) {
    Value v;
    v.offset = in_.offset();
    const uint8_t code = in_.u8(what);
    if (code == static_cast<uint8_t>(PrimitiveType::Null)) return v;
    v.kind = Value::Kind::Primitive;
    // Handled here because readPrimitive refuses String.
    if (code == static_cast<uint8_t>(PrimitiveType::String)) {
      v.primitive.type = PrimitiveType::String;
      v.primitive.value = text(what);
      return v;
    }
    if (!isMemberPrimitive(code)) fail(v.offset, "unknown primitive type " + std::to_string(code) + " of " + what);
    v.primitive = readPrimitive(in_, static_cast<PrimitiveType>(code), what);
    return v;
  }

  // The same coded form as readValueWithCode, for places where only a string will do; Null is
  // refused as well.
  std::string readStringWithCode(const char* what) {
    const size_t at = in_.offset();
    const uint8_t code = in_.u8(what);
    if (code != static_cast<uint8_t>(PrimitiveType::String))
      fail(at, std::string(what) + " has primitive type " + std::to_string(code) + ", not String (18)");
    return text(what);
  }

  // The parts come in a fixed order: names, return value, context, arguments. Apart from the
  // names, which a call always has, the flags say which are present, so they are checked before a
  // part is read by them. A part that is not inline stays empty.
  void readMessage(RecordType record, size_t at) {
    if (stream_.message) fail(at, "a second method call or return record");
    MethodMessage m;
    m.isReturn = record == RecordType::MethodReturn;
    m.offset = at;
    m.flags = in_.i32("the message flags");
    if (const std::string problem = checkMessageFlags(m.flags, m.isReturn); !problem.empty()) fail(at + 1, problem);
    if (!m.isReturn) {
      m.methodName = readStringWithCode("the method name");
      m.typeName = readStringWithCode("the type name");
    }
    if (m.isReturn && (m.flags & message_flag::ReturnValueInline) != 0)
      m.returnValue = readValueWithCode("the return value");
    if ((m.flags & message_flag::ContextInline) != 0) m.callContext = readStringWithCode("the call context");
    if ((m.flags & message_flag::ArgsInline) != 0) {
      const size_t countAt = in_.offset();
      const int32_t count = in_.i32("the argument count");
      // An argument takes at least its type code byte, so a count above the number of bytes left
      // cannot be met.
      if (count < 0 || static_cast<size_t>(count) > in_.remaining())
        fail(countAt,
             "argument count " + std::to_string(count) + " with " + std::to_string(in_.remaining()) + " bytes left");
      charge(static_cast<size_t>(count) * sizeof(Value), at);
      for (int32_t i = 0; i < count; ++i) m.args.push_back(readValueWithCode("an argument"));
    }
    stream_.message = std::move(m);
  }

  // Runs once the whole stream is read, when a missing id can no longer turn up later. References
  // are checked for existence and for the kind their slot asks for; library ids and the root only
  // for existence.
  void finish() {
    for (const PendingReference& r : references_) {
      const Object* target = stream_.find(r.id);
      if (!target) fail(r.offset, "reference to object " + std::to_string(r.id) + ", which the stream never defines");
      if (!fits(r.expect, target->kind))
        fail(r.offset, "reference to object " + std::to_string(r.id) + ", " + std::string(kindName(target->kind)) +
                           ", where " + std::string(expectName(r.expect)) + " is due");
    }
    for (const LibraryUse& u : libraryUses_)
      if (!stream_.findLibrary(u.id))
        fail(u.offset, "library " + std::to_string(u.id) + ", which the stream never defines");
    // Root id 0 means there is no root. Offset 1 is where the root id stands, right after the
    // header's type byte.
    if (stream_.rootId != 0 && !stream_.find(stream_.rootId))
      fail(1, "root object " + std::to_string(stream_.rootId) + ", which the stream never defines");
  }

  ByteReader in_;
  ReadLimits limits_;
  Stream stream_;
  // Bytes charged so far; it only grows.
  size_t used_ = 0;
  // From the id of an object with a full class record to its index in stream_.layouts.
  std::unordered_map<int32_t, size_t> layoutByObject_;
  // Filled while reading and checked in finish, as are the library uses.
  std::vector<PendingReference> references_;
  std::vector<LibraryUse> libraryUses_;
};

}  // namespace

// Null when no object has the id, 0 included. The pointer leads into `objects` and is lost when
// that vector grows.
const Object* Stream::find(int32_t id) const {
  const auto it = objectById.find(id);
  return it == objectById.end() ? nullptr : &objects[it->second];
}

const Library* Stream::findLibrary(int32_t id) const {
  const auto it = libraryById.find(id);
  return it == libraryById.end() ? nullptr : &libraries[it->second];
}

std::string ReadError::describe() const { return "at byte " + std::to_string(offset) + ": " + message; }

// Only a FormatError becomes a result; another exception, such as a failed allocation, passes on
// to the caller. After an error `stream` is as it was constructed, because the assignment never
// takes place, so look at `error` first.
ReadResult readStream(std::span<const uint8_t> bytes, const ReadLimits& limits) {
  ReadResult result;
  try {
    result.stream = Parser(bytes, limits).run();
  } catch (const FormatError& e) {
    result.error = {e.offset(), e.what()};
  }
  return result;
}

}  // namespace engine::nrbf
