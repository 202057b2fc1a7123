#pragma once
// The word database: the word list kept under "WordData", read once per run into two maps
// from word id to text, and the first and last word id of every ordinary stage as the stage
// map registers them. One instance lives for the whole run; a copy that a later scene
// carries destroys itself at creation.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/core/WordListCheck.h"

namespace qm {

class WordDataLoad : public eng::Behaviour {
 public:
  // The text asset read for this run when the stored list cannot be used.
  static constexpr const char* kShippedWordList = "text/WordList.xml";

  // The registered instance; null while none exists.
  static WordDataLoad* _wordDataLoad;

  // Set in the scene to the id of the last word; from creation on, the number of word ids
  // read (0 .. _lastTextIdNum - 1).
  int _lastTextIdNum = 0;
  // The language attribute names, in reading order: learner's language, studied language.
  std::array<std::string, 2> _language = WordListCheck::DefaultLanguages();
  std::map<int, std::string> _wordDataDbJp;  // word id -> learner's-language text
  std::map<int, std::string> _wordDataDbKr;  // word id -> studied-language text
  std::map<int, int> _wordDataMin;           // ordinary stage -> its first word id
  std::map<int, int> _wordDataMax;           // ordinary stage -> its last word id
  bool _allStageMinMaxWordInputEnd = false;  // set once every stage is registered

  void Awake() override;
  void OnDestroy() override;

  // Reads the stored word list and fills the map of languageId (both maps when the two
  // language names are the same; none for another name).
  void WordDataRead(const std::string& languageId);
  // Register a stage's range; ignored once _allStageMinMaxWordInputEnd is set. A stage
  // registered twice keeps its first value.
  void InputWordMinInStage(int stage, int wordId);
  void InputWordMaxInStage(int stage, int wordId);

 private:
  // The stored list when it passes the reading check, else the shipped one; null when
  // neither can be used.
  std::unique_ptr<WordListCheck> LoadWordList() const;
  void ReadLanguage(const WordListCheck& list, const std::string& languageId);
  void Register(std::map<int, int>& ranges, const char* what, int stage, int wordId) const;
};

}  // namespace qm
