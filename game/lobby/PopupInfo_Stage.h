#pragma once
// The stage information popup: the words of the chosen stage before it is entered (the
// studied-language texts alone for groups A and B, with their meanings for groups C and D)
// and the five speaking word entries, or the rules of an infinite dungeon.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/core/StageNumbering.h"

namespace eng {
class Label;
}

namespace qm {

class PopupInfo_Stage : public eng::Behaviour {
 public:
  static constexpr int kEntryCount = stages::kWordsPerStage;
  // Word ids from here on belong to the groups whose words are listed with their meanings.

  static PopupInfo_Stage* _popupInfoStage;

  // Found by name at creation.
  eng::CompRef<eng::Label> _labelQuestWordJp, _labelQuestWordKr, _labelQuestWordJpA,
      _labelQuestInfinite;
  eng::ObjRef _labelQuestInfiniteRule;
  std::array<eng::ObjRef, kEntryCount> _wordStatsAll;
  std::array<std::string, 4> _infiniteText{
      "All questions of Level 1\nwill appear", "All questions of Level 2\nwill appear",
      "All questions of Level 3\nwill appear", "All questions of Level 4\nwill appear"};

  void Awake() override;
  void OnDestroy() override;

  // Lists the words min..max and points the word entries at them.
  void ShowStageInfo(int _minWordNum, int _maxWordNum);
  // Shows the rules of infinite dungeon `_stageNum` and hides the word entries.
  void ShowInfiniteDungeonInfo(int _stageNum);
  // Shows or hides the five word entries.
  void ShowSpeakerIcon(bool _on);

 private:
  void ClearLabels();
};

}  // namespace qm
