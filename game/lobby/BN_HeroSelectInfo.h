#pragma once
// The button of one hero in the roster. It draws the hero's picture and, by ownership, its
// level or its lock, tint and price; drawn when first active and again on the message "Draw".
// A click on an owned hero selects it for the next battle (free); a click on a hero not owned
// opens the shared buy popup over the button with the hero's name, skill and stat gauges.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class BN_HeroSelectInfo : public eng::Behaviour {
 public:
  BN_HeroSelectInfo();

  int _heroId = 0;
  // What the last drawing found (the store and the stat tables).
  int _heroLv = 0;
  int _heroHp = 0, _heroAtk = 0, _heroDef = 0;
  std::string _heroName, _heroSkill;
  int _heroBuyCost = 0;

  // The button's own widgets.
  eng::ObjRef _imgLock;
  eng::CompRef<eng::Sprite> _heroPic;
  eng::CompRef<eng::Label> _labelHeroLv;
  eng::CompRef<eng::Label> _labelHeroBuyCost;  // its object (with the coin) hides when owned
  eng::CompRef<eng::Label> _labelBnHeroName;   // the hero's name on the button (none: unshown)

  // The shared buy popup.
  eng::ObjRef _popupHeroBuy;
  eng::ObjRef _popupBox;  // placed over the clicked button
  eng::CompRef<eng::Label> _labelHeroName, _labelHeroSkill, _labelBnHeroBuyCost;
  eng::CompRef<eng::Sprite> _gaugeHp, _gaugeAtk, _gaugeDef;

  void Start() override;
  void Draw();
  void OnClick();
  // Fills the buy popup with this hero.
  void ShowBuyHeroState();

  // The popup box's place: this far above the clicked button.
  static constexpr float kPopupAbove = 180;
};

}  // namespace qm
