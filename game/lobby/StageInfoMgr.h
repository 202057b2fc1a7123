#pragma once
// The stage map: builds one button per ordinary stage on the four stage-group pages (copies
// of each page's template), registers every stage's word range with the word database once
// per run, opens the infinite dungeons whose group's last stage is cleared, shows each
// group's clear rate and lock, and sells the locked groups B, C and D for rubies.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/core/StageNumbering.h"

namespace eng {
class Label;
}

namespace qm {

class StageInfoMgr : public eng::Behaviour {
 public:
  static constexpr int kGroupPrice = 30;  // rubies
  static constexpr const char* kNoRubyMessage = "You don't have enough rubies.";
  static constexpr const char* kUnlockedMessage = "New Dungeon is unlocked.";

  StageInfoMgr();

  static StageInfoMgr* _stageInfoMgr;

  // Set in the scene: each group's button parent and template.
  eng::ObjRef _panelSelectStagePageA, _panelSelectStagePageB, _panelSelectStagePageC,
      _panelSelectStagePageD;
  eng::ObjRef _bnstageInfoA, _bnstageInfoB, _bnstageInfoC, _bnstageInfoD;
  std::array<eng::ObjRef, stages::kGroupCount> _infiniteDunBn;
  // Found by name at creation.
  // The lock icons of the openers of groups B, C, D and, last, of the infinite page.
  std::array<eng::ObjRef, stages::kGroupCount> _iconLockStage;
  static constexpr int kInfiniteLockIcon = stages::kGroupCount - 1;
  std::array<eng::ObjRef, stages::kGroupCount - 1> _boxLockStage;  // covers of pages B, C, D
  std::array<eng::CompRef<eng::Label>, stages::kGroupCount> _labelStageClearRate;

  float _stageclearCountA = 0, _stageclearCountB = 0, _stageclearCountC = 0, _stageclearCountD = 0;
  int _i = 0;  // stage number of the next button built
  std::array<int, 2> _infiniteDunWordNumA{stages::kGroupFirstWord[0], stages::kGroupEndWord[0]};
  std::array<int, 2> _infiniteDunWordNumB{stages::kGroupFirstWord[1], stages::kGroupEndWord[1]};
  std::array<int, 2> _infiniteDunWordNumC{stages::kGroupFirstWord[2], stages::kGroupEndWord[2]};
  std::array<int, 2> _infiniteDunWordNumD{stages::kGroupFirstWord[3], stages::kGroupEndWord[3]};

  void Awake() override;
  void OnDestroy() override;

  // Builds the whole map; once per lobby load (a second call is logged and ignored).
  void CreatStageBn();
  void ArrayBnInfinitePage();
  void StageClearRate();
  void CheckUnLockStageGroup();
  // Buys group B, C or D (0, 1, 2) open for 30 rubies; a group already open is left alone.
  void UnLockStage(int _stage);

 private:
  struct Page {
    eng::SceneObject* panel;
    eng::SceneObject* templateButton;
    const std::array<int, 2>& words;
    float& stars;
  };
  Page PageOf(int group);
  void BuildPage(int group);
  void ShowGroupOpen(int group, bool open);

  bool _built = false;
};

}  // namespace qm
