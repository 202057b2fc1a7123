#pragma once
// The lobby's spaced review and study run: the "Review" control with the count of words due
// today (at most the day's 20, see WordRecords.h), which starts a review battle on them
// without energy; the badge of the current run of study days; and the lobby's way into any
// study battle ("StartStudyBattle", also from the bookmark popup). As the lobby opens it
// forgets a study battle left from before, so the stage map's battles are the described ones.
// Both counts follow the local day: a lobby left open past midnight, or brought back from
// the background the next day, shows the new day's review and run.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class ReviewMgr : public eng::Behaviour {
 public:
  // The info message when nothing is due (its text id in the translation table).
  static constexpr int kNothingDueText = 240;
  static constexpr const char* kNothingDue = "No words to review today.\nCome back tomorrow!";

  ReviewMgr();

  // Set by the scene's builder.
  eng::ObjRef _reviewBadge, _streakBadge;
  eng::CompRef<eng::Label> _reviewCount, _streakCount;
  eng::ObjRef _lobbyController;  // shows the info message ("ShowInfoMessage")
  eng::ObjRef _battleLoader;     // the lobby's scene loader of the battle

  void Start() override;
  // A new local day counts again.
  void Update() override;
  // Counts the day's review and the run of study days again.
  void Refresh();
  // The "Review" control.
  void StartReview();
  // Into the study battle that SystemStateMgr holds; once.
  void StartStudyBattle();

  const std::vector<int>& Due() const { return _due; }

 private:
  std::vector<int> _due;
  int _countedDay = 0;  // the day the counts are of
  bool _leaving = false;
};

}  // namespace qm
