#pragma once
// The translation table of the UI labels: one instance for the whole run (a copy that a
// later scene carries removes itself at creation). It holds the texts of one language, the
// UI language, chosen from the device language at start ("Korean" for a Korean device,
// "English" for every other) and switched by the language buttons; every translated label
// (`LanguageMgr`) follows a switch at once through `_languageChange`.
//
// The document ("text/Language.xml") has a root `rows` with children `TRANS_<id>`, each
// carrying one attribute per language ("English", "Korean").
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace qm {

// An event without arguments: handlers are added and removed by the token Add gives.
class LanguageChangeEvent {
 public:
  using Handler = std::function<void()>;
  int Add(Handler handler);
  void Remove(int token);
  // Runs every handler added before the call and still there when its turn comes.
  void Raise();
  size_t Count() const { return _handlers.size(); }

 private:
  std::vector<std::pair<int, Handler>> _handlers;
  int _next = 1;
};

class LanguageDataLoad : public eng::Behaviour {
 public:
  // The registered instance; null while none exists.
  static LanguageDataLoad* _languageDataLoad;
  // Raised after every language switch; labels subscribe to it.
  static LanguageChangeEvent _languageChange;

  LanguageDataLoad();

  // The text asset of the translation document.
  std::string LanguageData = "text/Language.xml";
  // Set in the scene to the last text id; from creation on, the number of ids read
  // (TRANS_0 .. TRANS_<_lastTextIdNum - 1>).
  int _lastTextIdNum = 0;
  std::string _currentLanguage;                    // the language chosen at start
  std::map<std::string, std::string> _languageDb;  // "TRANS_<id>" -> text in the UI language
  std::vector<std::string> _languageKind{"English", "Korean"};

  void Awake() override;
  void OnDestroy() override;

  // Adds the texts of language from the document to the table; a document that does not
  // parse adds nothing (logged).
  void LanguageDataRead(const std::string& document, const std::string& language);
  // The language buttons: "en" English, "kr" Korean, stored as "CurrentLanguage"; the table
  // is read again in the stored language and every label follows.
  void ChangeLanguage(std::string code);

  // The text of an id in the UI language; null when the table has none.
  const std::string* Find(const std::string& textId) const;

 private:
  bool Supported(const std::string& language) const;
  std::string _document;  // the translation document, read once at creation
};

// A fixed text that a controller writes (a message, not a label): "TRANS_<id>" in the UI
// language, or `english` (the table's English text) while there is no table or no such id.
std::string TranslatedText(int id, std::string_view english);

}  // namespace qm
