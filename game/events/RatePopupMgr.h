#pragma once
// The rate-the-app prompt of the battle scene, offered once per installation.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class RatePopupMgr : public eng::Behaviour {
 public:
  RatePopupMgr();

  eng::ObjRef panelRatePopup;

  void Start() override;
  void OpenRatePopup();
  void OpenRatingPage();
  void NoThanks();
};

}  // namespace qm
