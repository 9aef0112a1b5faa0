// libFuzzer target for the MS-NRBF reader: any bytes must be read or refused
// cleanly, and whatever is read must hold together.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/player_writer.h"
#include "engine/savefile/stream_json.h"
#include "engine/savefile/stream_reader.h"

namespace {

using namespace engine::nrbf;

// A failed invariant: stop here so the fuzzer keeps the input.
void require(bool holds) {
  if (!holds) __builtin_trap();
}

void checkGraph(const Stream& s, size_t size) {
  require(s.endOffset < size);
  if (s.rootId != 0) require(s.find(s.rootId) != nullptr);
  for (const Object& o : s.objects) {
    require(o.offset < s.endOffset);
    if (o.kind == Object::Kind::Class) {
      require(o.layout < s.layouts.size());
      require(o.values.size() == s.layouts[o.layout].memberNames.size());
    }
    for (const Value& v : o.values) {
      require(v.offset < s.endOffset);
      if (v.kind == Value::Kind::Object) require(s.find(v.objectId) != nullptr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadLimits limits;
  limits.maxMemoryBytes = size_t{8} << 20;  // keeps each run quick; the checks are the same
  const ReadResult read = readStream(std::span<const uint8_t>(data, size), limits);
  if (!read.ok()) {
    require(read.error.offset <= size);
    require(!read.error.message.empty());
    return 0;
  }
  checkGraph(*read.stream, size);
  const PlayerMatch match = findPlayer(*read.stream);
  const std::string json =
      streamToJson(*read.stream).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  require(!json.empty());
  if (match.kind == PlayerMatch::Kind::Player) {
    // What was found writes and reads back the same.
    const ReadResult again = readStream(writePlayerStream(match.record));
    require(again.ok());
    const PlayerMatch back = findPlayer(*again.stream);
    require(back.kind == PlayerMatch::Kind::Player && back.record.level == match.record.level &&
            back.record.position == match.record.position);
  }
  return 0;
}
