// The preference store on disk: one end-of-frame transaction of 1,000
// writes, against the same 1,000 writes each committed on its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

class QuietLog final : public host::Log {
 public:
  void info(std::string_view) override {}
  void error(std::string_view line) override { errors.emplace_back(line); }
  std::vector<std::string> errors;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "ew_bench_prefs_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

constexpr int kWrites = 1000;

const std::vector<std::string>& keys() {
  static const std::vector<std::string> made = [] {
    std::vector<std::string> k;
    for (int i = 0; i < kWrites; ++i) k.push_back("key " + std::to_string(i));
    return k;
  }();
  return made;
}

// `commitEach`: every write is flushed at once; otherwise one flush at the
// end of the frame. Each iteration writes new values, so each is a real write.
void writes(benchmark::State& state, bool commitEach) {
  TempDir dir;
  QuietLog log;
  engine::SqlitePreferenceStore store(dir.path(), log);
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < kWrites; ++i) {
      store.setInt(keys()[static_cast<size_t>(i)], round * kWrites + i);
      if (commitEach) store.flush();
    }
    store.flush();
  }
  if (!log.errors.empty()) state.SkipWithError(log.errors.front().c_str());
  state.SetItemsProcessed(state.iterations() * kWrites);
}

// Baseline: 1,000 writes, each its own transaction.
void BM_PrefsCommitEachWrite(benchmark::State& state) { writes(state, true); }
void BM_PrefsOneFrameTransaction(benchmark::State& state) { writes(state, false); }

BENCHMARK(BM_PrefsCommitEachWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PrefsOneFrameTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
