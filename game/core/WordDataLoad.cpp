/*
 * Fills the word maps from a checked list and collects the word ranges of the stages. Awake
 * registers the instance, turns the last id into a count, obtains one checked list and hands it to
 * ReadLanguage for each language. The stage registrations are independent of the list and go
 * through Register.
 */
#include "game/core/WordDataLoad.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Resources.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordListCheck.h"

using namespace eng;

namespace qm {

WordDataLoad* WordDataLoad::_wordDataLoad = nullptr;

void WordDataLoad::Awake() {
  if (_wordDataLoad && _wordDataLoad != this) {
    Log::Info("Word database: one already exists; the copy on '{}' removes itself",
              Object()->Name());
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _wordDataLoad = this;
  // The checker wants a count, so a last id of 684 becomes 685. The test keeps the largest int
  // from overflowing.
  if (_lastTextIdNum < std::numeric_limits<int>::max()) _lastTextIdNum += 1;

  // One parse serves both languages.
  const std::unique_ptr<WordListCheck> list = LoadWordList();
  if (!list) return;
  for (const std::string& language : _language) ReadLanguage(*list, language);
  Log::Info("Word database: {} words read", list->Words().size());
}

void WordDataLoad::OnDestroy() {
  // A surplus copy must leave the pointer alone, or its removal would unregister the instance that
  // stays.
  if (_wordDataLoad == this) _wordDataLoad = nullptr;
}

void WordDataLoad::WordDataRead(const std::string& languageId) {
  if (const std::unique_ptr<WordListCheck> list = LoadWordList()) ReadLanguage(*list, languageId);
}

void WordDataLoad::InputWordMinInStage(int stage, int wordId) {
  Register(_wordDataMin, "first", stage, wordId);
}

void WordDataLoad::InputWordMaxInStage(int stage, int wordId) {
  Register(_wordDataMax, "last", stage, wordId);
}

// The same checker serves both attempts, since Run drops the results of the one before. The count
// it gets is right only after Awake has raised _lastTextIdNum.
std::unique_ptr<WordListCheck> WordDataLoad::LoadWordList() const {
  auto list =
      std::make_unique<WordListCheck>(_language, _lastTextIdNum, WordListCheck::Strength::Reading);
  if (list->Run(keys::kWordData.Get())) return list;
  // The reason has to be logged here, because the second Run clears it.
  Log::Warn(
      "Word database: the stored word list cannot be read ({}); the list shipped with "
      "the game is read for this run",
      list->Reason());
  const std::optional<std::string> shipped = Resources::LoadText(kShippedWordList);
  if (!shipped) {
    Log::Error("Word database: no word list to read; the database stays empty");
    return nullptr;
  }
  if (list->Run(*shipped)) return list;
  Log::Error(
      "Word database: the shipped word list cannot be read either ({}); the database "
      "stays empty",
      list->Reason());
  return nullptr;
}

void WordDataLoad::ReadLanguage(const WordListCheck& list, const std::string& languageId) {
  const bool learner = languageId == _language[0];
  const bool studied = languageId == _language[1];
  if (!learner && !studied) {
    Log::Warn("Word database: '{}' is not one of the word list's languages", languageId);
    return;
  }
  // Words come in increasing id order, so each one goes in at the end of the map.
  for (const WordListCheck::Word& word : list.Words()) {
    const std::string_view text = WordListCheck::Text(word, languageId);
    // The text is copied because the view points into the parsed document, which goes away with
    // the list. Reading a language again replaces its texts.
    if (learner) _wordDataDbJp.insert_or_assign(_wordDataDbJp.end(), word._id, std::string(text));
    if (studied) _wordDataDbKr.insert_or_assign(_wordDataDbKr.end(), word._id, std::string(text));
  }
}

void WordDataLoad::Register(std::map<int, int>& ranges, const char* what, int stage,
                            int wordId) const {
  if (_allStageMinMaxWordInputEnd) return;
  // emplace leaves an existing entry untouched, and the iterator then gives the value that was
  // kept for the warning.
  const auto [it, added] = ranges.emplace(stage, wordId);
  if (!added) {
    Log::Warn("Word database: stage {} already has its {} word id {}; {} is ignored", stage, what,
              it->second, wordId);
  }
}

}  // namespace qm
