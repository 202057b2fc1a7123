#pragma once
// The boot controller. For now it holds the first-run creation of the player state: every
// key the game starts with, written in a fixed order with "Install" last, so that a run
// stopped half-way is simply done again from the start at the next boot.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
struct LocalDateTime;
}  // namespace eng

namespace qm {

class InstallMgr : public eng::Behaviour {
 public:
  static constexpr int kFirstRunStepCount = 13;
  static constexpr int kPlayerNumberMin = 2000;  // the random part of a player id: 2000..9998
  static constexpr int kPlayerNumberEnd = 9999;  // excluded
  static constexpr const char* kCreatingText = "It's creating new data.";

  eng::CompRef<eng::Label> _labelLoadingInfo;  // the loading text line; may be unset
  std::string _defaultWordDataTxt;             // the word list shipped with the game
  bool _onInstall = false;                     // the player state exists

  // Writes the whole first-run player state (steps 1 to 13 in order), every key
  // unconditionally, and sets `_onInstall`.
  void FirstDataCreat();
  // One numbered step (1..13) of the first-run creation; other numbers are logged and do
  // nothing. Step 13 writes "Install".
  void FirstRunStep(int step);

  // "Player" + number + day of month + month, each in plain decimal: Player4821511.
  static std::string PlayerId(int number, const eng::LocalDateTime& date);
  // A new player id from a random number in 2000..9998 and today's local date.
  static std::string NewPlayerId();

 private:
  void WriteWordList() const;
  static void LockStages();
  static void ResetHeroes();
  static void OpenFirstStages();
  static void ResetDailyAchievements();
};

}  // namespace qm
