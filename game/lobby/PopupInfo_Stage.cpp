/*
 * Fills the stage popup either with a stage's words or with the rules of an infinite dungeon. Both
 * entry points first clear the labels the other may have filled, then set their own, switch the
 * rule object and show or hide the word entries, so they can be called in any order. The words
 * come from the maps in WordDataLoad, keyed by word id.
 */
#include "game/lobby/PopupInfo_Stage.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

PopupInfo_Stage* PopupInfo_Stage::_popupInfoStage = nullptr;

namespace {

// Each word followed by a blank line; a word missing from the list leaves its line empty.
std::string WordLines(const std::map<int, std::string>& texts, int first, int last) {
  std::string lines;
  for (int id = first; id <= last; ++id) {
    // Looked up with find, so a missing id still adds its line breaks and the later words keep
    // their places.
    const auto it = texts.find(id);
    if (it != texts.end()) lines += it->second;
    lines += "\n\n";
  }
  return lines;
}

}  // namespace

void PopupInfo_Stage::Awake() {
  _popupInfoStage = this;
  _labelQuestWordJp = ComponentNamed<Label>("Stage popup", "Label_QuestWordJp");
  _labelQuestWordKr = ComponentNamed<Label>("Stage popup", "Label_QuestWordKr");
  _labelQuestWordJpA = ComponentNamed<Label>("Stage popup", "Label_QuestWordJp_A");
  _labelQuestInfinite = ComponentNamed<Label>("Stage popup", "Label_QuestInfinite");
  _labelQuestInfiniteRule = FindNamed("Stage popup", "Label_QuestInfinite_Rule");
  for (int i = 0; i < kEntryCount; ++i)
    _wordStatsAll[i] = FindNamed("Stage popup", "WordStats_" + std::to_string(i));
}

void PopupInfo_Stage::OnDestroy() {
  if (_popupInfoStage == this) _popupInfoStage = nullptr;
}

void PopupInfo_Stage::ClearLabels() {
  // `_labelQuestWordKr` is left out here because both callers give it a text of their own straight
  // afterwards.
  SetText(_labelQuestWordJp, "");
  SetText(_labelQuestInfinite, "");
  SetText(_labelQuestWordJpA, "");
}

void PopupInfo_Stage::ShowStageInfo(int _minWordNum, int _maxWordNum) {
  ClearLabels();
  SetText(_labelQuestWordKr, "\n");
  if (SceneObject* rule = _labelQuestInfiniteRule.Get()) rule->SetActive(false);
  const int last = _maxWordNum;
  WordDataLoad* words = WordDataLoad::_wordDataLoad;
  if (!words) {
    Log::Error("Stage popup: there is no word database to list words {}..{}", _minWordNum, last);
  } else if (_maxWordNum < stages::kFirstWordWithMeaning) {
    // This list applies only when the whole range lies below kFirstWordWithMeaning, and the next
    // one only when it lies wholly at or above it.
    SetText(_labelQuestWordJpA, WordLines(words->_wordDataDbKr, _minWordNum, last));
  } else if (_minWordNum >= stages::kFirstWordWithMeaning) {
    SetText(_labelQuestWordJp, WordLines(words->_wordDataDbKr, _minWordNum, last));
    SetText(_labelQuestWordKr, "\n" + WordLines(words->_wordDataDbJp, _minWordNum, last));
  }
  // Five entries at most, whatever range is asked.
  for (int i = 0; i < kEntryCount && i <= last - _minWordNum; ++i) {
    // For words 10 to 12 the loop runs three times and gives the entries 10, 11 and 12.
    SceneObject* entry = _wordStatsAll[i].Get();
    if (auto* stats = entry ? entry->GetComponent<WordStats>() : nullptr) {
      stats->_wordNum = _minWordNum + i;
    }
  }
  ShowSpeakerIcon(true);
}

void PopupInfo_Stage::ShowInfiniteDungeonInfo(int _stageNum) {
  ClearLabels();
  SetText(_labelQuestWordKr, "");
  if (SceneObject* rule = _labelQuestInfiniteRule.Get()) rule->SetActive(true);
  if (stages::IsInfiniteDungeon(_stageNum)) {
    // The offset from the base picks the text, so the first dungeon uses index 0; the check above
    // keeps other stage numbers out.
    SetText(_labelQuestInfinite, _infiniteText[_stageNum - stages::kInfiniteDungeonBase]);
  }
  ShowSpeakerIcon(false);
}

void PopupInfo_Stage::ShowSpeakerIcon(bool _on) {
  for (const ObjRef& entry : _wordStatsAll) {
    if (SceneObject* o = entry.Get()) o->SetActive(_on);
  }
}

}  // namespace qm
