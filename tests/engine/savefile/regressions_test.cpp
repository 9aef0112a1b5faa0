// Replays the inputs under regressions/, each of which once crashed, hung
// or tripped a sanitizer in the reader while fuzzing. Each must now be read
// or refused cleanly, and whatever is read must dump as JSON.
#include <gtest/gtest.h>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/stream_json.h"
#include "engine/savefile/stream_reader.h"
#include "stream_bytes.h"

namespace engine::nrbf_test {
namespace {

TEST(RegressionsTest, EveryKeptInputIsHandledCleanly) {
  const fs::path dir = EW_NRBF_REGRESSIONS_DIR;
  int replayed = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() == ".md") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::vector<uint8_t> bytes = readBytes(e.path());
    const nrbf::ReadResult read = nrbf::readStream(bytes);
    if (!read.ok()) {
      EXPECT_LE(read.error.offset, bytes.size());
      EXPECT_FALSE(read.error.message.empty());
      continue;
    }
    nrbf::findPlayer(*read.stream);
    EXPECT_FALSE(nrbf::streamToJson(*read.stream)
                     .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                     .empty());
    ++replayed;
  }
  RecordProperty("readCleanly", replayed);
}

}  // namespace
}  // namespace engine::nrbf_test
