// Reading the game's word list (685 words) into the two word maps, as the word database does
// once per run: one parse, the reading check and both maps. Goal: at most 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/PrefStore.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"

namespace {

constexpr int kLastWordId = 684;

// UTF-8 of a Hangul syllable built from its initial, medial and final indices.
std::string Syllable(int initial, int medial, int final) {
  const char32_t c = 0xAC00 + (initial * 21 + medial) * 28 + final;
  std::string out;
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// A list shaped like the shipped one: short syllables at first, then two- and three-syllable
// words with their reading after a "[" and English meanings of a few words.
std::string WordListDocument() {
  static const char* kMeanings[] = {"to go to school", "apple",       "weather is nice",
                                    "friend",          "kimchi stew", "to be grateful",
                                    "library",         "cold water"};
  static const char* kReadings[] = {"hakkyo",          "sagwa",        "nalssi",   "ch'in'gu",
                                    "kimch'i tchigae", "kamsahamnida", "tosŏgwan", "ch'an mul"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  for (int id = 0; id <= kLastWordId; ++id) {
    std::string korean = Syllable(id % 19, id % 21, 0);
    if (id >= 65) korean += Syllable((id * 7) % 19, (id * 5) % 21, id % 28);
    if (id >= 140) korean += Syllable((id * 3) % 19, (id * 11) % 21, 0);
    if (id >= 140) korean += std::string("[") + kReadings[id % 8] + "]";
    xml += "  <WORD_" + std::to_string(id) + " English=\"" + kMeanings[id % 8] + " " +
           std::to_string(id) + "\" Japanese=\"" + korean + "\" />\n";
  }
  return xml + "</rows>";
}

void BM_WordDatabaseRead(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine{eng::EngineSetup{}};
  eng::Prefs::SetString(qm::keys::kWordData.Name(), WordListDocument());
  eng::SceneTree& tree = engine.Tree();
  for (auto _ : state) {
    tree.BeginBuild();
    eng::SceneObject* obj = tree.Create("WordDataLoad");
    obj->AddComponent<qm::WordDataLoad>()->_lastTextIdNum = kLastWordId;
    tree.EndBuild();
    const qm::WordDataLoad* words = qm::WordDataLoad::_wordDataLoad;
    if (!words || words->_wordDataDbKr.size() != kLastWordId + 1 ||
        words->_wordDataDbJp.size() != kLastWordId + 1) {
      state.SkipWithError("the word list was not read whole");
      break;
    }
    tree.Destroy(obj);
    tree.FlushDestroyed();
  }
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_WordDatabaseRead)->Unit(benchmark::kMicrosecond);

}  // namespace
