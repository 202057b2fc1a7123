/*
 * Draws one hero's roster button from the stored level and the stat tables, and acts on a click by
 * ownership. Draw copies what it reads into the fields, and OnClick and ShowBuyHeroState work from
 * those copies without reading again. A change of level therefore counts for a click only after
 * another Draw. The buy popup is shared between buttons, so it is refilled at each opening.
 */
#include "game/lobby/BN_HeroSelectInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/HeroStateMgr.h"
#include "game/core/PlayerKeys.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/HeroListMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

namespace {

constexpr Color kNotOwnedTint{0.7f, 0.7f, 0.7f, 1};
constexpr Color kOwnedTint{1, 1, 1, 1};

}  // namespace

BN_HeroSelectInfo::BN_HeroSelectInfo() {
  Handle("OnClick", &BN_HeroSelectInfo::OnClick);
  Handle("Draw", &BN_HeroSelectInfo::Draw);
}

void BN_HeroSelectInfo::Start() {
  Draw();
}

void BN_HeroSelectInfo::Draw() {
  _heroLv = keys::HeroKey(_heroId).Get();
  _heroHp = HeroStateMgr::HeroHp(_heroId, _heroLv);
  _heroAtk = HeroStateMgr::HeroPa(_heroId, _heroLv);
  _heroDef = HeroStateMgr::HeroPd(_heroId, _heroLv);
  _heroName = HeroStateMgr::HeroName(_heroId);
  _heroSkill = HeroStateMgr::HeroSkillInfo(_heroId);
  _heroBuyCost = HeroStateMgr::HeroBuyCost(_heroId);

  // The picture is chosen by sprite name: hero 3 uses "HeroPic_3".
  if (auto* pic = _heroPic.Get()) pic->_spriteName = "HeroPic_" + std::to_string(_heroId);
  SetText(_labelBnHeroName, _heroName);
  const bool owned = _heroLv > keys::kHeroNotOwned;
  SetText(_labelHeroLv, owned ? "LV." + std::to_string(_heroLv) : "");
  SetActive(_imgLock, !owned);
  if (auto* price = _labelHeroBuyCost.Get()) {
    price->SetText(std::to_string(_heroBuyCost));  // a plain number
    price->Object()->SetActive(!owned);
  }
  if (auto* sprite = Object()->GetComponent<Sprite>()) {
    sprite->_color = owned ? kOwnedTint : kNotOwnedTint;
  }
}

void BN_HeroSelectInfo::OnClick() {
  if (auto* roster = HeroListMgr::_heroListMgr) {
    // The roster learns the chosen hero before ownership is tested, so it also knows which hero
    // the buy popup is about.
    roster->_selectHeroId = _heroId;
  } else {
    Log::Error("Hero {}: there is no roster to choose in", _heroId);
    return;
  }
  if (_heroLv > keys::kHeroNotOwned) {
    keys::kSelectHero.Set(_heroId);  // selecting costs nothing
    if (auto* intro = IntroMgr::_introMgr) intro->CallHeroObject();
    HeroListMgr::_heroListMgr->ShowSelectedHero();
    return;
  }
  if (SceneObject* box = _popupBox.Get()) {
    // Local coordinates are used on both sides, so the box and the button need matching parent
    // spaces. A button at y 40 puts the box at y 220.
    box->SetLocalPosition(Object()->LocalPosition() + Vec3{0, kPopupAbove, 0});
  }
  // Filled before it is shown, or the texts of the hero opened last could appear.
  ShowBuyHeroState();
  SetActive(_popupHeroBuy, true);
  if (auto* back = BackKeyMgr::_backKeyMgr) back->_isHeroInfo = true;
}

void BN_HeroSelectInfo::ShowBuyHeroState() {
  SetText(_labelBnHeroBuyCost, std::to_string(_heroBuyCost));
  SetText(_labelHeroName, _heroName + "\n");
  SetText(_labelHeroSkill, _heroSkill);
  const auto grades = HeroStateMgr::HeroGaugeState(_heroId);
  IntroMgr::SetGaugeWidth(_gaugeHp, grades[0]);
  IntroMgr::SetGaugeWidth(_gaugeAtk, grades[1]);
  IntroMgr::SetGaugeWidth(_gaugeDef, grades[2]);
}

}  // namespace qm
