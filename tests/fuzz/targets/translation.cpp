// The translation document (text/Language.xml): any text fills the table of one language
// with the texts of TRANS_0 .. TRANS_<last>, or nothing; only ids in that range are kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/core/LanguageDataLoad.h"
#include "game/scenes/SceneKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  const std::string document(reinterpret_cast<const char*>(data), size);
  for (const char* language : {"English", "Korean"}) {
    qm::LanguageDataLoad table;
    table._lastTextIdNum = qm::kit::kLastTextId + 1;
    table.LanguageDataRead(document, language);
    for (const auto& [id, text] : table._languageDb) {
      if (!id.starts_with("TRANS_")) std::abort();
      if (std::stoi(id.substr(6)) > qm::kit::kLastTextId) std::abort();
    }
  }
  return 0;
}
