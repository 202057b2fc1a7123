#pragma once
// The rate-the-app prompt of the battle scene, offered once per installation.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class RatePopupMgr : public eng::Behaviour {
 public:
  RatePopupMgr();

  eng::ObjRef panelRatePopup;
  // The battle controller, told at start whether the prompt was already opened ("SetRateIt"
  // with 0 or 1); unset where there is no battle.
  eng::ObjRef _battleController;

  void Start() override;
  void OpenRatePopup();
  void OpenRatingPage();
  void NoThanks();
};

}  // namespace qm
