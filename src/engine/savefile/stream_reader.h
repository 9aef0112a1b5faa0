#pragma once
// Reads any well-formed MS-NRBF stream into the neutral object graph, and
// rejects everything else with the offset of the first byte that is wrong.
//
// Safe on any input: every length and count is checked against the bytes
// that are left before anything is allocated for it, objects written inside
// objects may nest only so deep, and the whole graph has a memory budget. A
// stream ends at its MessageEnd record; bytes after it are not looked at.
// Nothing a stream names is ever looked up as a program type.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/savefile/stream_model.h"

namespace engine::nrbf {

struct ReadLimits {
  size_t maxDepth = 64;                      // objects written inside objects, the top level being 1
  size_t maxMemoryBytes = size_t{64} << 20;  // what the decoded graph may take, roughly
};

struct ReadError {
  size_t offset = 0;
  std::string message;
  // "at byte OFFSET: MESSAGE"
  std::string describe() const;
};

struct ReadResult {
  std::optional<Stream> stream;  // set when the stream was read
  ReadError error;               // otherwise why not

  bool ok() const { return stream.has_value(); }
};

ReadResult readStream(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace engine::nrbf
