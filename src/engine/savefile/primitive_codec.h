#pragma once
// Primitive values as the format writes them raw: fixed-size little-endian
// numbers, a UTF-8 character for Char, a length-prefixed text for Decimal.
#include <cstddef>

#include "engine/savefile/byte_reader.h"
#include "engine/savefile/stream_model.h"

namespace engine::nrbf {

// Reads one value of a member primitive type (isMemberPrimitive).
Primitive readPrimitive(ByteReader& in, PrimitiveType type, const char* what);

// The fewest bytes one value of the type takes, to check counts before
// anything is allocated for them.
size_t minimumSize(PrimitiveType type);

}  // namespace engine::nrbf
