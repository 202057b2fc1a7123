/*
 * Reads the texts of one language out of an XML document into a map and tells subscribers when a
 * switch has rebuilt it. Awake registers the single instance, picks the language and loads the
 * document text, which stays in memory so that a switch can parse it again without another load.
 * ChangeLanguage stores the language, clears the map, reads and then raises the event, so handlers
 * that call Find see the new texts. The event is static, so subscribing needs no live instance.
 */
#include "game/core/LanguageDataLoad.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Resources.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

LanguageDataLoad* LanguageDataLoad::_languageDataLoad = nullptr;
LanguageChangeEvent LanguageDataLoad::_languageChange;

// --- the change event ---

int LanguageChangeEvent::Add(Handler handler) {
  // Tokens count up from 1, which leaves 0 free for a subscriber to mean "not subscribed".
  const int token = _next++;
  _handlers.emplace_back(token, std::move(handler));
  return token;
}

void LanguageChangeEvent::Remove(int token) {
  std::erase_if(_handlers, [token](const auto& h) { return h.first == token; });
}

void LanguageChangeEvent::Raise() {
  // A handler may add or remove handlers (a label destroyed, another made): each one is
  // looked up again before it runs.
  std::vector<int> tokens;
  // With tokens 1, 2 and 3 listed, if handler 1 removes 2 and adds 4, then 1 and 3 run and 4 waits
  // for the next Raise.
  for (const auto& h : _handlers) tokens.push_back(h.first);
  for (int token : tokens) {
    auto it = std::find_if(_handlers.begin(), _handlers.end(),
                           [token](const auto& h) { return h.first == token; });
    if (it == _handlers.end()) continue;
    Handler handler = it->second;  // a copy: the list may change while it runs
    handler();
  }
}

// --- the table ---

LanguageDataLoad::LanguageDataLoad() {
  Handle("ChangeLanguage", &LanguageDataLoad::ChangeLanguage);
}

void LanguageDataLoad::Awake() {
  if (_languageDataLoad && _languageDataLoad != this) {
    Log::Info("Translation table: one already exists; the copy on '{}' removes itself",
              Object()->Name());
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _languageDataLoad = this;
  _currentLanguage = Application::SystemLanguage();
  // The fallback is the first entry, so _languageKind must not be empty.
  if (!Supported(_currentLanguage)) _currentLanguage = _languageKind.front();
  // The scene gives the last id but the reading loop stops before its bound: 120 becomes 121 so
  // that TRANS_120 is read. At the int maximum the step is left out, as it would overflow.
  if (_lastTextIdNum < std::numeric_limits<int>::max()) _lastTextIdNum += 1;
  if (auto text = Resources::LoadText(LanguageData)) {
    _document = std::move(*text);
  } else {
    Log::Error("Translation table: no document '{}'; labels keep their own texts", LanguageData);
  }
  LanguageDataRead(_document, _currentLanguage);
  Log::Info("Translation table: {} texts in {}", _languageDb.size(), _currentLanguage);
}

void LanguageDataLoad::OnDestroy() {
  // A copy that removed itself in Awake comes through here too; the comparison keeps it from
  // clearing the pointer to the live instance.
  if (_languageDataLoad == this) _languageDataLoad = nullptr;
}

void LanguageDataLoad::LanguageDataRead(const std::string& document, const std::string& language) {
  // A load that failed in Awake was logged there; returning here avoids a second message about
  // parsing.
  if (document.empty()) return;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(document.c_str());
  if (!parsed) {
    Log::Error("Translation table: the document does not parse ({}); nothing read",
               parsed.description());
    return;
  }
  const pugi::xml_node rows = doc.child("rows");
  int withoutText = 0;
  // The ids drive the search, not the document: a gap in the numbering passes silently, and an
  // element numbered at or above the bound is never read.
  for (int i = 0; i < _lastTextIdNum; ++i) {
    const std::string id = "TRANS_" + std::to_string(i);
    for (pugi::xml_node element : rows.children(id.c_str())) {
      const pugi::xml_attribute text = element.attribute(language.c_str());
      if (!text) {
        ++withoutText;
        continue;
      }
      if (!_languageDb.emplace(id, text.value()).second) {
        Log::Warn("Translation table: {} is in the document twice; the first one counts", id);
      }
    }
  }
  if (withoutText > 0) {
    Log::Warn("Translation table: {} texts have no {} text; their labels keep their own",
              withoutText, language);
  }
}

void LanguageDataLoad::ChangeLanguage(std::string code) {
  Log::Info("Translation table: language switch '{}'", code);
  // The codes become the names the document uses for its attributes: "kr" is stored as "Korean",
  // read back below and looked up as that attribute.
  if (code == "en") {
    keys::kCurrentLanguage.Set("English");
  } else if (code == "kr") {
    keys::kCurrentLanguage.Set("Korean");
  }
  // Any other code reads the table again in the stored language; before any switch has
  // stored one (or where the store holds a language the table lacks) that would empty every
  // label, so the table stays as it is.
  const std::string language = keys::kCurrentLanguage.Get();
  if (!Supported(language)) {
    Log::Warn("Translation table: switch '{}' with the stored language '{}': nothing changes", code,
              language);
    return;
  }
  // LanguageDataRead never overwrites an entry, so without this clear the old language would stay
  // and its texts be logged as duplicates.
  _languageDb.clear();
  LanguageDataRead(_document, language);
  _languageChange.Raise();
}

// The pointer leads into the table and is dead after the next switch clears it; use it at once and
// do not keep it.
const std::string* LanguageDataLoad::Find(const std::string& textId) const {
  auto it = _languageDb.find(textId);
  return it == _languageDb.end() ? nullptr : &it->second;
}

bool LanguageDataLoad::Supported(const std::string& language) const {
  return std::find(_languageKind.begin(), _languageKind.end(), language) != _languageKind.end();
}

// Returns a copy, which outlives a switch but does not follow it: the caller has to ask again for
// the new language.
std::string TranslatedText(int id, std::string_view english) {
  const LanguageDataLoad* table = LanguageDataLoad::_languageDataLoad;
  const std::string* text = table ? table->Find("TRANS_" + std::to_string(id)) : nullptr;
  return text ? *text : std::string(english);
}

}  // namespace qm
