#pragma once
// The five daily goals: four counted by play (stages won, flawless clears, hero level-ups,
// critical hits) and a fifth for completing the other four. This class counts; the lobby's
// display of the goals and their rewards joins it with the lobby.
#include <array>

#include "engine/core/Behaviour.h"

namespace qm {

class DailyAchieveMgr : public eng::Behaviour {
 public:
  static DailyAchieveMgr* _dailyAchieveMgr;

  bool _newDay = false;
  std::array<int, 5> _achieveCompleteCount{10, 3, 2, 5, 4};
  std::array<int, 5> _nowCount{};
  std::array<int, 5> _rewardRuby{2, 2, 2, 2, 2};
  std::array<bool, 5> _isAchieveComplete{};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // One step of goal `what` (0..3), stored at once; a goal at its target (or collected, 99)
  // no longer moves.
  void DailyAchieveAddCount(int what);
};

}  // namespace qm
