/*
 * Builds the lobby's hero page and wires it to a `HeroListMgr`, which does the work once the scene
 * runs. `BuildHeroRoster` makes the manager first, then the button template, the page and both
 * popups, and stores in the manager and the template the objects they will fill in or show.
 * Popups, effects and the template are built hidden. Clicks go either to the manager (buying,
 * levelling up) or to `BackKeyMgr`, which tracks what is open so that the back key can close it.
 * The level-up effects are hung on the hero display that the caller passes in.
 */
#include "game/scenes/LobbyHeroes.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Animator.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "game/lobby/BN_HeroSelectInfo.h"
#include "game/lobby/HeroListMgr.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/AutoDisable.h"
#include "game/util/BN_ObjectHide.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// The hero buttons' grid has its origin here on the page (its first row at y = 25 from it).
constexpr Vec3 kButtonsAt{0, 40};
// The buy popup's plate stands this far above the box the controller places.
constexpr float kBuyPlateRise = 40;
// Inside the buy plate: the stat gauges' rows and where their fills start.
constexpr float kBuyGaugeY[3] = {30, -2, -34};
// The fill starts 85 units left of the frame's centre: 40 - 85 = -45. If the frame art changes
// width, the 85 must follow.
constexpr float kBuyGaugeCaptionX = -105, kBuyGaugeFrameX = 40, kBuyGaugeLeft = kBuyGaugeFrameX - 85;
// The level-up effects on the hero display: how long each plays before hiding itself.
constexpr float kFxSeconds[4] = {0.9f, 1.0f, 1.3f, 1.1f};

// --- one hero's button, copied by the roster ---

SceneObject* BuildHeroButton(SceneObject* panel, BN_HeroSelectInfo*& info) {
  // Makes one hidden template, not a button per hero. `info` is an out parameter: `BuildBuyPopup`
  // later stores the popup's parts in this same component, so the template is complete only after
  // that call. The level and the price share the line y = -59 and overlap there.
  SceneObject* bn = Hidden(ButtonImage(panel, "BnHeroSelect", "Lobby_HeroCard", {}));
  info = bn->AddComponent<BN_HeroSelectInfo>();
  info->_heroPic = Image(bn, "Img_HeroPic", "HeroPic_0", {0, 25})->GetComponent<Sprite>();
  info->_labelBnHeroName =
      Text(bn, "Label_BnHeroName", "", {0, -34}, 160, 34, Strong(24))->GetComponent<Label>();
  info->_labelHeroLv =
      Text(bn, "Label_BnHeroLv", "", {0, -59}, 150, 30, Fitting(Strong(22, kDeepGold)))
          ->GetComponent<Label>();
  SceneObject* price =
      Text(bn, "Label_BnHeroBuyCost", "", {22, -59}, 110, 30, Strong(22, kInk, Label::Align::Left));
  // The coin is a child of the price label, so it moves and hides together with the price. Its x
  // of -72 counts from the label's centre at 22, which puts it at -50 on the button.
  Image(price, "Icon_BnHeroBuyGold", "Icon_GoldSmall", {-72, 0});
  info->_labelHeroBuyCost = price->GetComponent<Label>();
  info->_imgLock = Hidden(Image(bn, "Img_HeroLock", "Icon_Lock", {52, 52}));
  return bn;
}

// --- the buy popup ---

// A close control that hides `popup`, reports it closed through `off` and is what the back key
// closes the popup of `flag` with.
SceneObject* PopupClose(SceneObject* close, SceneObject* popup, BackKeyMgr& keys,
                        bool BackKeyMgr::*flag, BackKeyMgr::StateHandler off) {
  // The click has two separate effects: one component hides the popup, the other handler tells the
  // back key's state. With only the first, `BackKeyMgr` would still count the popup as open. The
  // control is declared by its name, so a renamed control stays in step here.
  close->AddComponent<BN_ObjectHide>()->_targetObj = popup;
  Clicks(close).OnClick(&keys, off);
  keys.DeclarePopup(flag, close->Name());
  return close;
}

// One stat row: caption, frame and fill. `gauge` hands the fill's sprite back to the caller's
// field. The name also forms the caption's object name, as in "Label_Gauge_BuyHp_Title", which
// `TranslateNamed` looks for at the end of `BuildHeroRoster`.
void BuyGauge(SceneObject* plate, const char* caption, const char* name, float y, Color fill,
              CompRef<Sprite>& gauge) {
  Text(plate, std::string("Label_") + name + "_Title", caption, {kBuyGaugeCaptionX, y}, 70, 30,
       Strong(22, kMutedInk, Label::Align::Left));
  Image(plate, std::string("Frame_") + name, "Lobby_GaugeFrame", {kBuyGaugeFrameX, y});
  SceneObject* bar = Image(plate, name, "Lobby_GaugeFill", {kBuyGaugeLeft, y}, fill);
  // With the pivot on its left edge the fill begins exactly at `kBuyGaugeLeft` and changes in
  // width extend it to the right only. A centred pivot would make it grow both ways.
  LayoutRect::Of(bar)._pivot = {0, 0.5f, 0};
  gauge = bar->GetComponent<Sprite>();
}

// The anchor repeats the origin of the button grid, so a position inside the grid means the same
// place for the box. The box is what the controller moves; the plate hangs 40 above it and carries
// all the content, so the rise survives each move. The dimmed backdrop stays put because it is the
// box's ancestor.
void BuildBuyPopup(SceneObject* panel, BN_HeroSelectInfo& info, HeroListMgr& roster,
                   BackKeyMgr& keys) {
  SceneObject* popup = Hidden(Image(panel, "PopupHeroBuy", "Lobby_Dim", {}, kDim));
  SceneObject* anchor = Node(popup, "PopupHeroBuyAnchor", kButtonsAt);
  SceneObject* box = Node(anchor, "Box_HeroBuy");
  SceneObject* plate = Image(box, "Plate_HeroBuy", "Lobby_HeroBuyBox", {0, kBuyPlateRise});
  info._popupHeroBuy = popup;
  info._popupBox = box;
  info._labelHeroName =
      Text(plate, "Label_BuyHeroName", "", {0, 112}, 240, 92, Title(36))->GetComponent<Label>();
  info._labelHeroSkill = Text(plate, "Label_BuyHeroSkill", "", {0, 72}, 300, 56,
                              Body(22, kMutedInk))
                             ->GetComponent<Label>();
  BuyGauge(plate, "HP", "Gauge_BuyHp", kBuyGaugeY[0], kGreen, info._gaugeHp);
  BuyGauge(plate, "ATK", "Gauge_BuyATK", kBuyGaugeY[1], kRuby, info._gaugeAtk);
  BuyGauge(plate, "DEF", "Gauge_BuyDEF", kBuyGaugeY[2], kBlue, info._gaugeDef);
  Image(plate, "Icon_BuyHeroGold", "Icon_Gold", {-52, -84});
  info._labelBnHeroBuyCost =
      Text(plate, "Label_BuyHeroCost", "", {40, -84}, 130, 40, Strong(30, kInk, Label::Align::Left))
          ->GetComponent<Label>();
  SceneObject* buy =
      CaptionButton(plate, "Bn_BuyHero", "Lobby_SmallButton", "Buy", {0, -138}, Strong(30), kGreen);
  // Buying goes to the roster and not to the template's component, so the popup needs only one
  // handler whichever hero it shows.
  Clicks(buy).OnClick(&roster, &HeroListMgr::BuyHero);
  PopupClose(ButtonImage(plate, "Bn_Close_PopupHeroBuy", "Bn_Close", {134, 140}), popup, keys,
             &BackKeyMgr::_isHeroInfo, &BackKeyMgr::GameStateChangeHeroInfoOff);
}

// --- the new-hero popup ---

void BuildNewHeroPopup(SceneObject* panel, HeroListMgr& roster, BackKeyMgr& keys) {
  SceneObject* popup = Hidden(Image(panel, "PopupNewHeroGet", "Lobby_Dim", {}, kDim));
  SceneObject* plate = Image(popup, "Plate_NewHero", "Lobby_NewHeroPlate", {0, 40});
  Text(plate, "Label_NewHeroTitle", "New hero!", {0, 262}, 480, 70, Title(50, kGold));
  SceneObject* rays = Image(plate, "Fx_NewHeroRays", "Fx_SunBurst", {0, 74});
  auto* spin = rays->AddComponent<Animator>();
  // The state's name and the default state must stay the same string.
  spin->AddState({"Spin", Animator::Motion::Spin, 14.f, {}, true});
  spin->_defaultState = "Spin";
  // The model, the picture and the name are built with placeholder content; the roster keeps
  // references to them so that one popup can serve every hero.
  roster._popupNewHeroModel =
      Image(plate, "Img_NewHeroModel", "HeroModel_0", {0, 84})->GetComponent<Sprite>();
  SceneObject* name = Image(plate, "Plate_NewHeroName", "Lobby_NamePlate", {0, -104});
  roster._popupNewHeroPic = Image(name, "Img_NewHeroPic", "HeroPic_0", {-132, 0})->GetComponent<Sprite>();
  roster._popupNewHeroName =
      Text(name, "Label_NewHeroName", "", {44, 0}, 250, 60, Title(38))->GetComponent<Label>();
  Text(plate, "Label_NewHeroJoins", "joins your party!", {0, -170}, 420, 40, Strong(28, kGold));
  SceneObject* close = CaptionButton(plate, "Bn_Close_GetHero", "Bn_Wide", "Great!", {0, -236},
                                     Strong(38), kGreen);
  PopupClose(close, popup, keys, &BackKeyMgr::_isGetHero, &BackKeyMgr::GameStateChangeGetHeroOff);
  roster._popupNewHeroGet = popup;
}

// --- the level-up effects on the hero display ---

SceneObject* SelfHiding(SceneObject* fx, float seconds) {
  // Hides the effect `seconds` after it is shown. The delay has to outlast the effect's tweens, or
  // they are cut short.
  auto* off = fx->AddComponent<AutoDisable>();
  off->_delayTime = seconds;
  off->_useTween = true;  // the tweens play again at the next showing
  return Hidden(fx);
}

// Takes the start from where the effect stands now, so place the effect before calling this. Both
// ends are fixed values, so a replay does not climb further each time.
void Rise(SceneObject* fx, float by, float seconds) {
  auto* rise = fx->AddComponent<TweenPosition>();
  rise->_from = fx->LocalPosition();
  rise->_to = fx->LocalPosition() + Vec3{0, by};
  rise->_duration = seconds;
}

// The fade ends at `after` + `seconds`, which must stay below the effect's entry in `kFxSeconds`.
// The ribbon, for example, is done at 0.9 + 0.35 = 1.25 s and hides at 1.3 s; the "+1" is done at
// 1.05 s and hides at 1.1 s.
void FadeOut(SceneObject* fx, float after, float seconds) {
  auto* fade = fx->AddComponent<TweenAlpha>();
  fade->_delay = after;
  fade->_duration = seconds;
}

// Positions derive from the hero's slot, except for the "+1", which has its own place on the
// plate. The sibling indices are read at the moment of each move, since every insertion shifts the
// ones behind it: sparkles go in front of the opener's place first, then the ribbon between them
// and the opener.
void BuildLevelUpEffects(const HeroDisplay& display, HeroListMgr& roster) {
  // 0: a golden ring behind the hero (before its slot, so the model is drawn over it).
  SceneObject* burst = Image(display.plate, "Fx_LvUp_0", "Fx_LvUpBurst",
                             display.slot->LocalPosition() + Vec3{0, 10});
  burst->SetSiblingIndex(display.slot->SiblingIndex());
  FadeOut(burst, 0.3f, 0.5f);
  // 1: sparkles rising around the hero.
  SceneObject* sparkles =
      Image(display.plate, "Fx_LvUp_1", "Fx_LvUpSparkles", display.slot->LocalPosition());
  Rise(sparkles, 60, 0.9f);
  FadeOut(sparkles, 0.5f, 0.4f);
  // 2: the ribbon over the hero's head.
  const Vec3 ribbonAt = display.slot->LocalPosition() + Vec3{0, 138};
  SceneObject* ribbon = Image(display.plate, "Fx_LvUp_2", "Fx_LvUpRibbon", ribbonAt);
  Text(ribbon, "Label_Fx_LvUp_2", "LEVEL UP!", {0, 6}, 280, 60, Title(38, kGold));
  Rise(ribbon, 16, 0.4f);
  FadeOut(ribbon, 0.9f, 0.35f);
  // 3: "+1" rising beside the level.
  SceneObject* plus = Text(display.plate, "Fx_LvUp_3", "+1", {214, 118}, 80, 50, Title(34, kGreen));
  Rise(plus, 44, 1.0f);
  FadeOut(plus, 0.6f, 0.45f);
  // Under the roster's opener, which keeps taking touches while they play.
  for (SceneObject* o : {sparkles, ribbon}) o->SetSiblingIndex(display.openRoster->SiblingIndex());
  // The order here is the index the roster uses in `_fxLvUpLabel` and must match `kFxSeconds`.
  SceneObject* fx[4] = {burst, sparkles, ribbon, plus};
  for (int i = 0; i < 4; ++i) roster._fxLvUpLabel[i] = SelfHiding(fx[i], kFxSeconds[i]);
}

}  // namespace

// Needs `c.backKey` and every pointer in `display` to be set, as they are used unchecked. The
// manager sits on an object of its own, outside the sliding panel. The popups are added after the
// header and footer so that they cover them.
void BuildHeroRoster(SceneObject* screen, const LobbyControllers& c, const HeroDisplay& display) {
  BackKeyMgr& keys = *c.backKey;
  auto* roster = screen->Tree().Create("HeroListMgr")->AddComponent<HeroListMgr>();

  SceneObject* panel = PanelRoot(screen, "Panel_HeroList", "Lobby_PageBackdrop", {}, kParkedRight);
  SceneObject* buttons = Node(panel, "Panel_HeroButtons", kButtonsAt);
  BN_HeroSelectInfo* info = nullptr;
  // The template's parent is the panel, which keeps it out of the grid's children. This call also
  // sets `info`, which is dereferenced for the buy popup below.
  roster->_bnHeroSelect = BuildHeroButton(panel, info);
  roster->_panelHeroList = buttons;
  roster->_selectedMark = Hidden(Image(buttons, "Mark_SelectedHero", "Lobby_SelectedMark", {}));
  Text(panel, "Label_HeroListHint", "Tap a hero to take it into battle.\nLocked heroes are bought with gold.",
       {0, 372}, 620, 90, Body(28, kMutedInk));
  SceneObject* header = PageHeader(panel, "HeroList", Tr{1, "Heroes"});
  CloseButton(header, "Bn_Close_HeroList", {300, 0}, panel, kParkedRight, keys, LobbyState::Hero);
  PageFooter(panel, "HeroList");
  BuildBuyPopup(panel, *info, *roster, keys);
  BuildNewHeroPopup(panel, *roster, keys);

  Opens(display.openRoster, panel, keys, LobbyState::Hero);
  Clicks(display.levelUp).OnClick(roster, &HeroListMgr::HeroLevelUp);
  BuildLevelUpEffects(display, *roster);
  // Runs last because it finds labels by name, so they have to exist already. The search starts at
  // the screen and not at the panel because the ribbon's label is on the hero display.
  TranslateNamed(screen, {{"Label_HeroListHint", 151},
                          {"Label_Gauge_BuyHp_Title", 117},
                          {"Label_Gauge_BuyATK_Title", 118},
                          {"Label_Gauge_BuyDEF_Title", 119},
                          {"Label_Bn_BuyHero", 25},
                          {"Label_NewHeroTitle", 147},
                          {"Label_NewHeroJoins", 148},
                          {"Label_Bn_Close_GetHero", 149},
                          {"Label_Fx_LvUp_2", 150}});
}

}  // namespace qm::lobbyscene
