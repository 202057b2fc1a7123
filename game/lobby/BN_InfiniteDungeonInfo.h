#pragma once
// The button of one infinite dungeon (stage 100000 + k): shows its best score or its lock;
// a click on an open dungeon stores it with all words of its group and opens the stage
// popup with the dungeon's rules, a click on a locked one says which group to clear first.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class BN_InfiniteDungeonInfo : public eng::Behaviour {
 public:
  BN_InfiniteDungeonInfo();

  eng::ObjRef _panelStageInfo;
  eng::CompRef<eng::Label> _labelBestScore;
  eng::ObjRef _imgLock;
  int _stageNum = 0;
  int _minWordNum = 0;
  int _maxWordNum = 0;
  int _stageClear = 0;  // -1 locked, 0 open
  int _stageScore = 0;  // best number of correct answers
  std::string _warningMessageA = "You can enter after clearing\nLevel 1 dungeon.";
  std::string _warningMessageB = "You can enter after clearing\nLevel 2 dungeon.";
  std::string _warningMessageC = "You can enter after clearing\nLevel 3 dungeon.";
  std::string _warningMessageD = "You can enter after clearing\nLevel 4 dungeon.";

  void Start() override;
  // Shows the best score, or the lock and tint of a locked dungeon; run again whenever the
  // stage map has set the fields.
  void Draw();
  void OnClick();

 private:
  const std::string& Warning() const;
};

}  // namespace qm
