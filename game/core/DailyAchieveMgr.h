#pragma once
// The five daily goals: four counted by play (stages won, flawless clears, hero level-ups,
// critical hits) and a fifth for reaching the other four. The battle and the roster count
// them; in the lobby the goals are reset on a new day (by the day stamp "RecDate"), shown in
// three looks (in progress "4/10", ready "Get", collected "Complete") and collected for 2
// rubies each, paid through the lobby controller. A collected goal is stored as 99 and pays
// once: a second click finds it no longer ready.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class DailyAchieveMgr : public eng::Behaviour {
 public:
  static constexpr int kGoalCount = 5;
  static constexpr int kCollected = 99;  // the stored count of a collected goal
  static constexpr const char* kCollectedSprite = "Window_05";

  DailyAchieveMgr();

  static DailyAchieveMgr* _dailyAchieveMgr;

  bool _newDay = false;
  std::array<int, kGoalCount> _achieveCompleteCount{10, 3, 2, 5, 4};
  std::array<int, kGoalCount> _nowCount{};
  std::array<int, kGoalCount> _rewardRuby{2, 2, 2, 2, 2};
  std::array<eng::ObjRef, kGoalCount> _dailyAchieveBn;  // the goal buttons (lobby)
  std::array<eng::CompRef<eng::Label>, kGoalCount> _dailyAchieveCountLabel;
  std::array<bool, kGoalCount> _isAchieveComplete{};  // the reward is ready to collect

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // One step of goal `what` (0..3), stored at once; a goal at its target (or collected, 99)
  // no longer moves. In the lobby the goals are shown again.
  void DailyAchieveAddCount(int what);
  // The lobby's start: a new day resets the goals; then they are shown (also the named
  // message "DailyAchieveMgrStart").
  void DailyAchieveMgrStart();
  // Shows the goals as the store has them; goal 4's count is the goals 0..3 at their target.
  void ReadNowAchieveCheck();
  // Collects the reward of a ready goal (0..4); nothing for one that is not ready.
  void GetAchieveReward(int _what);

 private:
  void ShowInProgress(int goal, const std::string& text);
  void ShowReady(int goal);
  void ShowCollected(int goal);
  void SetLook(int goal, bool bright, bool collected);
  std::array<std::string, kGoalCount> _bnSprite;  // each button's own sprite, for its other looks
};

}  // namespace qm
