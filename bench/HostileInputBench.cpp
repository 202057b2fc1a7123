// Hostile input that reaches a reader whole: a word list of a million entries given to the
// word-list check directly (on the network path the 1 MiB cap refuses it before the check),
// and one with the "billion laughs" entity declarations. Both are refused; the figures are
// how long the refusal takes and how much the process holds at its peak (maxrss counter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "game/core/WordListCheck.h"

namespace {

std::string MillionWordList() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  xml.reserve(48'000'000);
  for (int id = 0; id < 1'000'000; ++id) {
    xml += "<WORD_" + std::to_string(id) + " English=\"word\" Japanese=\"낱말\" />\n";
  }
  return xml + "</rows>\n";
}

std::string EntityExpansionList() {
  std::string doctype = "<!DOCTYPE rows [<!ENTITY lol0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    doctype += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int k = 0; k < 10; ++k) doctype += "&lol" + std::to_string(level - 1) + ";";
    doctype += "\">";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + doctype +
         "]>\n<rows><WORD_0 English=\"&lol9;\" Japanese=\"k\" /></rows>\n";
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Refuse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    qm::WordListCheck check(qm::WordListCheck::DefaultLanguages(), 685,
                            qm::WordListCheck::Strength::Download);
    const bool passed = check.Run(text);
    if (passed) state.SkipWithError("the list passed the check");
    benchmark::DoNotOptimize(passed);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_WordListCheckRefusesAMillionWords(benchmark::State& state) {
  static const std::string list = MillionWordList();
  Refuse(state, list);
}
BENCHMARK(BM_WordListCheckRefusesAMillionWords)->Unit(benchmark::kMillisecond);

void BM_WordListCheckRefusesEntityExpansion(benchmark::State& state) {
  static const std::string list = EntityExpansionList();
  Refuse(state, list);
}
BENCHMARK(BM_WordListCheckRefusesEntityExpansion)->Unit(benchmark::kMicrosecond);

}  // namespace
