// The preference store on a real file: a write goes through to the database at once (goal:
// median at most 25 us), a read is a lookup in the in-memory mirror (goal: at most 1 us).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, filled with a key set the size of the game's.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _folder = pattern;
    _store = eng::PrefStore::Open(_folder, nullptr);
    if (!_store) return;
    for (int i = 0; i < 500; ++i) _keys.push_back("Stage_" + std::to_string(i));
    for (int i = 0; i < 9; ++i) _keys.push_back("Hero_" + std::to_string(i));
    for (const auto& key : _keys) _store->SetInt(key, -1);
    _store->SetString("LastPlayTime", "03/17/2016 22:37:44");
    _store->SetFloat("BgmVolume", 0.15f);
  }
  ~TempStore() {
    _store.reset();
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  eng::PrefStore* Store() { return _store.get(); }
  const std::vector<std::string>& Keys() const { return _keys; }

 private:
  fs::path _folder;
  std::unique_ptr<eng::PrefStore> _store;
  std::vector<std::string> _keys;
};

double Percentile(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  const auto at = samples.begin() + static_cast<long>(fraction * (samples.size() - 1));
  std::nth_element(samples.begin(), at, samples.end());
  return *at;
}

// Each write is timed on its own so the median and the tail (checkpoints) can be told apart.
void BM_StoreWrite(benchmark::State& state) {
  TempStore temp;
  if (!temp.Store()) return state.SkipWithError("the store could not be opened");
  const auto& keys = temp.Keys();
  std::vector<double> micros;
  size_t next = 0;
  int value = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    temp.Store()->SetInt(keys[next], ++value);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    next = (next + 1) % keys.size();
  }
  if (!temp.Store()->LastWriteOk()) state.SkipWithError("a write did not reach the database");
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreReadInt(benchmark::State& state) {
  TempStore temp;
  if (!temp.Store()) return state.SkipWithError("the store could not be opened");
  const auto& keys = temp.Keys();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(temp.Store()->GetInt(keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_StoreReadInt)->Unit(benchmark::kNanosecond);

void BM_StoreReadString(benchmark::State& state) {
  TempStore temp;
  if (!temp.Store()) return state.SkipWithError("the store could not be opened");
  for (auto _ : state) benchmark::DoNotOptimize(temp.Store()->GetString("LastPlayTime"));
}
BENCHMARK(BM_StoreReadString)->Unit(benchmark::kNanosecond);

}  // namespace
