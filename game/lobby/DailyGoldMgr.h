#pragma once
// The daily gold gift: once per calendar day (by the day stamp "RecDateDailyGold") the lobby
// offers gold that grows with the stages cleared in a row from the first, 50 per stage beyond
// the first and 10 to start with. The amount is worked out at each visit; a gift not collected
// stays due. Collecting pays once: the icon goes and a second click pays nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class DailyGoldMgr : public eng::Behaviour {
 public:
  static constexpr int kStagesScanned = 500;

  static DailyGoldMgr* instance;

  eng::ObjRef iconDailyGold;      // the gift's icon, its own collect control
  eng::CompRef<eng::Label> txGold;  // the amount on it
  int dailyGoldReward = 0;
  bool _newDay = false;  // the gift is due and not yet collected

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Collects the gift (the icon's control).
  void GetDailyGold();
  // The gift for the progress in the store: 10, or 50 n + 10 when stages 0..n are cleared.
  static int RewardForProgress();
};

}  // namespace qm
