#pragma once
// The button of one ordinary stage on the stage map: shows the stage's number (counted from
// 1), its lock and its stars, and on a click stores the stage and its word range and opens
// the stage information popup with the stage's words.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class BN_StageInfo : public eng::Behaviour {
 public:
  BN_StageInfo();

  eng::ObjRef _panelStageInfo;
  eng::CompRef<eng::Label> _labelBnName;
  eng::ObjRef _imgLock;
  std::array<eng::ObjRef, 3> _stageStar;
  int _stageNum = 0;
  int _minWordNum = 0;
  int _maxWordNum = 0;
  int _stageClear = 0;  // the stage state value: -1 locked, 0 open, 1..3 stars

  void Start() override;
  // Shows the number, the lock and tint of a locked stage, and one star per star earned.
  void Draw();
  void OnClick();
};

}  // namespace qm
