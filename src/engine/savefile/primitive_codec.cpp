/*
 * Decodes one raw value by its type code, widening integers to 64 bits, so that each type has one
 * fixed variant alternative that readers of a Primitive can ask for with std::get.
 */
#include "engine/savefile/primitive_codec.h"

namespace engine::nrbf {

Primitive readPrimitive(ByteReader& in, PrimitiveType type, const char* what) {
  Primitive p;
  p.type = type;
  switch (type) {
    case PrimitiveType::Boolean: p.value = in.u8(what) != 0; break;
    case PrimitiveType::Byte: p.value = uint64_t{in.u8(what)}; break;
    // Through int8_t first, so that byte 0xFF becomes -1 and not 255.
    case PrimitiveType::SByte: p.value = int64_t{static_cast<int8_t>(in.u8(what))}; break;
    case PrimitiveType::Char: p.value = in.utf8Char(what); break;
    case PrimitiveType::Decimal: p.value = in.lengthPrefixedString(what); break;
    case PrimitiveType::Double: p.value = in.f64(what); break;
    case PrimitiveType::Single: p.value = in.f32(what); break;
    case PrimitiveType::Int16: p.value = int64_t{in.i16(what)}; break;
    case PrimitiveType::Int32: p.value = int64_t{in.i32(what)}; break;
    case PrimitiveType::Int64: p.value = in.i64(what); break;
    case PrimitiveType::TimeSpan: p.value = in.i64(what); break;
    case PrimitiveType::UInt16: p.value = uint64_t{in.u16(what)}; break;
    case PrimitiveType::UInt32: p.value = uint64_t{in.u32(what)}; break;
    case PrimitiveType::UInt64: p.value = in.u64(what); break;
    case PrimitiveType::DateTime: p.value = in.u64(what); break;
    case PrimitiveType::Null:
    case PrimitiveType::String:
      // Nothing has been read yet, so the offset is where the value would start.
      throw FormatError(in.offset(), std::string(what) + " cannot be of type " + std::string(primitiveTypeName(type)));
  }
  return p;
}

size_t minimumSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // One-byte types, Char with at least one UTF-8 byte, and Decimal with at least its length
    // byte. The result is never 0, so callers may divide by it.
    default: return 1;
  }
}

}  // namespace engine::nrbf
