#pragma once
// Carries the infinite-dungeon flag from the lobby into the battle, and the words of a study
// battle (practice, review or bookmarks) to whichever scene starts one. The first instance
// survives scene changes and registers itself; a later copy (every scene may carry one)
// destroys its own object at creation, so the values keep what was set earlier.
#include <vector>

#include "engine/core/Behaviour.h"

namespace qm {

// What a study battle is: practice of missed words, the day's review, or the bookmarks. None
// is the described battle of a stage or an infinite dungeon.
enum class StudyKind { None = 0, Practice = 1, Review = 2, Bookmarks = 3 };

class SystemStateMgr : public eng::Behaviour {
 public:
  // The registered instance; null while none exists.
  static SystemStateMgr* _systemStateMgr;

  bool _isInfiniteDungeon = false;
  StudyKind _studyKind = StudyKind::None;
  std::vector<int> _studyWords;  // the word ids of the study battle, in the order chosen

  void Awake() override;
  void OnDestroy() override;

  // The next battle is a study battle on these words.
  void SetStudy(StudyKind kind, std::vector<int> words);
  // The next battle is the described one again (the lobby says so as it opens).
  void ClearStudy();
};

}  // namespace qm
