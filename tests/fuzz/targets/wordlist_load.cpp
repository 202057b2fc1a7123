// The word database reading the stored word list ("WordData") at the start of a run, as the
// lobby's and the battle's word database does: any stored text is read or passed over for
// the shipped list (none here), and the maps hold only ids below the word count.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"

namespace {

constexpr int kLastWordId = 684;

eng::Engine& TheEngine() {
  static eng::Engine* engine = [] {
    eng::Log::SetQuiet(true);
    return new eng::Engine(eng::EngineSetup{});
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::Engine& engine = TheEngine();
  qm::keys::kWordData.Set(std::string(reinterpret_cast<const char*>(data), size));
  eng::SceneTree& tree = engine.Tree();
  tree.BeginBuild();
  eng::SceneObject* object = tree.Create("WordDataLoad");
  auto* words = object->AddComponent<qm::WordDataLoad>();
  words->_lastTextIdNum = kLastWordId;
  tree.EndBuild();
  for (const auto* map : {&words->_wordDataDbJp, &words->_wordDataDbKr}) {
    if (!map->empty() && (map->begin()->first < 0 || map->rbegin()->first > kLastWordId)) {
      std::abort();
    }
  }
  tree.Destroy(object);
  engine.Frame(0.02);  // destruction is carried out at the end of the frame
  if (qm::WordDataLoad::_wordDataLoad) std::abort();
  return 0;
}
