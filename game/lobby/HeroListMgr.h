#pragma once
// The hero roster: one button per hero (copies of a template, BN_HeroSelectInfo), buying a
// hero with gold, and levelling up the hero the lobby shows. A purchase selects the new hero
// and shows the new-hero popup; a level-up plays the four level-up effects, shows the
// level-up box and counts one step of the day's level-up goal. The lobby's hero display is
// rebuilt after every purchase, selection and level-up.
//
// Prices are gold only. A level-up price is taken in 64 bits: one beyond what a 32-bit
// amount of gold can hold is refused as too expensive, never wrapped.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "game/core/HeroStateMgr.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class HeroListMgr : public eng::Behaviour {
 public:
  static constexpr const char* kLessAssetWarningMessage =
      "You don't have enough gold coins or ruby.";
  static constexpr int kHeroCount = HeroStateMgr::kHeroCount;
  // The buttons' grid: three columns from x = -180, rows 180 apart from y = 25.
  static constexpr float kFirstX = -180, kFirstY = 25, kStep = 180, kRowEndX = 190;

  static HeroListMgr* _heroListMgr;

  eng::ObjRef _panelHeroList;      // parent of the nine buttons
  eng::ObjRef _bnHeroSelect;       // the template the buttons are copied from
  eng::ObjRef _popupNewHeroGet;    // the new-hero popup
  eng::CompRef<eng::Sprite> _popupNewHeroPic;  // its picture of the hero
  std::array<eng::ObjRef, 4> _fxLvUpLabel;     // the level-up effects, shown one after another
  int _selectHeroId = 0;           // the hero whose button was clicked last
  std::array<eng::ObjRef, kHeroCount> _bnHeroSelectAll;
  std::string _lessAssetWarningMessage = kLessAssetWarningMessage;
  // Around the picture of the new-hero popup: the hero's figure and name (none: not shown).
  eng::CompRef<eng::Sprite> _popupNewHeroModel;
  eng::CompRef<eng::Label> _popupNewHeroName;
  // The mark laid over the selected hero's button (none: not shown).
  eng::ObjRef _selectedMark;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Buys hero `_selectHeroId` (the buy popup's purchase control). A hero already owned is
  // not bought again, so a second click pays nothing.
  void BuyHero();
  // Levels up the hero the lobby shows (the level-up control). Every press is one level-up,
  // checked against the gold held at that press.
  void HeroLevelUp();
  void ShowNewHeroEvent();
  // Plays the level-up sound and shows the four effects 0.5 s apart; the effects hide
  // themselves, several sequences may overlap.
  eng::Task ShowLvUpFx();
  // Lays out the nine buttons.
  void CallHeroInfo();
  // Moves the selection mark onto the selected hero's button.
  void ShowSelectedHero();

 private:
  bool _built = false;
};

}  // namespace qm
