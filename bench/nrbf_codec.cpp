// Writing and reading one player record in the MS-NRBF format, against a
// plain memcpy of as many bytes as the record takes (the baseline).
#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/player_writer.h"
#include "engine/savefile/stream_reader.h"

namespace {

const host::PlayerRecord kRecord{17, {12.5f, -3.25f, 100.0f}};

// Baseline: copying the record's bytes from one buffer to another.
void BM_MemcpyBaseline(benchmark::State& state) {
  const std::vector<uint8_t> source = engine::nrbf::writePlayerStream(kRecord);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(source.data());
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyBaseline);

// The whole stream, into a new buffer, as a save does.
void BM_WritePlayer(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = engine::nrbf::writePlayerStream(kRecord);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WritePlayer);

// Decoding the stream into the object graph and finding the record in it,
// as a load does.
void BM_ReadPlayer(benchmark::State& state) {
  const std::vector<uint8_t> bytes = engine::nrbf::writePlayerStream(kRecord);
  for (auto _ : state) {
    const engine::nrbf::ReadResult read = engine::nrbf::readStream(bytes);
    const engine::nrbf::PlayerMatch match = engine::nrbf::findPlayer(*read.stream);
    if (match.record.level != kRecord.level) throw std::logic_error("wrong record read");
    benchmark::DoNotOptimize(match.record.position.x);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPlayer);

}  // namespace

BENCHMARK_MAIN();
