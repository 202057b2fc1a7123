/*
 * Fills the lobby's hero panel with one button per hero and spends the lobby's gold on new heroes
 * and on levels. Start lays out the grid first, since the selection mark can only be placed on a
 * button that exists. The stored keys hold ownership, level and selection; a purchase or level-up
 * writes them in one transaction with the gold and has the lobby display and the hero's button
 * redrawn. Buying acts on `_selectHeroId`, levelling on the hero the lobby displays.
 */
#include "game/lobby/HeroListMgr.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/core/PlayerKeys.h"
#include "game/lobby/BN_HeroSelectInfo.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

HeroListMgr* HeroListMgr::_heroListMgr = nullptr;

namespace {

constexpr int kLevelUpGoal = 2;  // the daily goal counted by level-ups
constexpr double kFxStep = 0.5;  // seconds between the level-up effects

bool ValidHero(int id) {
  return id >= 0 && id < HeroListMgr::kHeroCount;
}

// The lobby controller, or null with one line naming what could not be done.
IntroMgr* Lobby(const char* what) {
  IntroMgr* intro = IntroMgr::_introMgr;
  if (!intro) Log::Error("Hero roster: no lobby controller to {}", what);
  return intro;
}

}  // namespace

void HeroListMgr::Awake() {
  _heroListMgr = this;
}

void HeroListMgr::OnDestroy() {
  // A newer roster may have registered itself before this one goes, and its pointer must stay.
  if (_heroListMgr == this) _heroListMgr = nullptr;
}

void HeroListMgr::Start() {
  _selectHeroId = keys::kSelectHero.Get();
  _bnHeroSelectAll = {};
  CallHeroInfo();
}

// --- the buttons ---

void HeroListMgr::CallHeroInfo() {
  if (_built) {
    Log::Warn("Hero roster: already laid out in this lobby; not laid out again");
    return;
  }
  SceneObject* templ = _bnHeroSelect.Get();
  SceneObject* panel = _panelHeroList.Get();
  if (!templ || !panel) {
    Log::Error("Hero roster: no button template or panel for the hero buttons");
    return;
  }
  // Set only once template and panel are found, so a call that failed above can be repeated, while
  // one that got here cannot add a second set of buttons.
  _built = true;
  SceneTree& tree = Engine::Current().Tree();
  float x = kFirstX, y = kFirstY;
  for (int id = 0; id < kHeroCount; ++id) {
    SceneObject* bn = tree.Instantiate(*templ, panel);
    bn->SetLocalPosition({x, y, 0});
    bn->SetLocalScale({1, 1, 1});
    if (auto* info = bn->GetComponent<BN_HeroSelectInfo>()) info->_heroId = id;
    // HeroLevelUp finds the button again by this exact name, so the two spellings must change
    // together.
    bn->SetName("BnHeroSelect_" + std::to_string(id));
    _bnHeroSelectAll[id] = bn;
    bn->SetActive(true);
    // Wraps when the next column would lie beyond kRowEndX: x runs -180, 0, 180, and 180 + 180 =
    // 360 exceeds 190, so the fourth button starts a row at y = 25 - 180 = -155.
    if (x + kStep > kRowEndX) {
      x = kFirstX;
      y -= kStep;
    } else {
      x += kStep;
    }
  }
  ShowSelectedHero();
}

void HeroListMgr::ShowSelectedHero() {
  SceneObject* mark = _selectedMark.Get();
  if (!mark) return;
  const int selected = keys::kSelectHero.Get();
  // The stored selection is checked before it indexes the array; an id out of range hides the
  // mark, just as a missing button does.
  SceneObject* bn = ValidHero(selected) ? _bnHeroSelectAll[selected].Get() : nullptr;
  if (!bn) {
    mark->SetActive(false);
    return;
  }
  mark->SetParent(bn);
  mark->SetLocalPosition({0, 0, 0});
  mark->SetActive(true);
}

// --- buying ---

void HeroListMgr::BuyHero() {
  const int id = _selectHeroId;
  if (!ValidHero(id)) {
    Log::Error("Hero roster: hero {} cannot be bought", id);
    return;
  }
  // The same key holds ownership and level: a purchase stores 1, and each level-up adds one.
  if (keys::HeroKey(id).Get() > keys::kHeroNotOwned) {
    Log::Info("Hero roster: hero {} is owned already; nothing to buy", id);
    return;
  }
  IntroMgr* intro = Lobby("buy a hero with");
  if (!intro) return;
  const int price = HeroStateMgr::HeroBuyCost(id);
  if (intro->_myGold < price) {
    intro->Object()->SendMessage("ShowWarningMessage", _lessAssetWarningMessage);
    return;
  }
  {
    keys::Transaction buying;  // the hero, its selection and the gold, saved together
    keys::HeroKey(id).Set(1);
    keys::kSelectHero.Set(id);
    intro->SpendGold(price);
  }

  if (SceneObject* bn = _bnHeroSelectAll[id].Get()) bn->SendMessage("Draw");
  // Reads the selected hero and its level back from the keys, so it must follow the writes above.
  intro->CallHeroObject();
  ShowSelectedHero();
  SetActive(FindNamed("Hero roster", "PopupHeroBuy"), false);
  ShowNewHeroEvent();
  if (auto* back = BackKeyMgr::_backKeyMgr) back->_isGetHero = true;
}

void HeroListMgr::ShowNewHeroEvent() {
  const int id = _selectHeroId;
  const std::string n = std::to_string(id);
  if (auto* pic = _popupNewHeroPic.Get()) pic->_spriteName = "HeroPic_" + n;
  if (auto* model = _popupNewHeroModel.Get()) model->_spriteName = "HeroModel_" + n;
  SetText(_popupNewHeroName, HeroStateMgr::HeroName(id));
  SetActive(_popupNewHeroGet, true);
  if (IntroMgr* intro = Lobby("play the new hero's sound")) intro->EffectSoundPlay(Sfx::Unlock);
}

// --- levelling up ---

void HeroListMgr::HeroLevelUp() {
  IntroMgr* intro = Lobby("level a hero up with");
  if (!intro) return;
  const int id = intro->_heroId;
  if (!ValidHero(id)) {
    Log::Error("Hero roster: the lobby shows hero {}, which cannot be levelled up", id);
    return;
  }
  const int lv = keys::HeroKey(id).Get();
  const long long price = HeroStateMgr::HeroLevelUpPrice(id, lv);
  if (intro->_myGold < price) {  // also every price above what 32-bit gold can hold
    intro->Object()->SendMessage("ShowWarningMessage", _lessAssetWarningMessage);
    return;
  }
  // The gold, the new level and the day's level-up count are saved together.
  keys::Transaction levelling;
  // The price fits an int here, because the check above let through only prices no greater than
  // `_myGold`, which is an int itself.
  intro->SpendGold(static_cast<int>(price));
  keys::HeroKey(id).Set(lv + 1);

  // Comes after the new level is stored, since it reads the level from the key and shows the price
  // of the next one.
  intro->CallHeroObject();
  intro->Object()->SendMessage("ShowInfoMessageLvUp", HeroStateMgr::HeroName(id) +
                                                          "'s level becomes Lv." +
                                                          std::to_string(lv + 1));
  StartCoroutine(ShowLvUpFx());
  if (SceneObject* bn = FindNamed("Hero roster", "BnHeroSelect_" + std::to_string(id))) {
    bn->SendMessage("Draw");
  }
  if (auto* daily = DailyAchieveMgr::_dailyAchieveMgr) {
    daily->DailyAchieveAddCount(kLevelUpGoal);
  } else {
    Log::Info("Hero roster: no daily goals to count the level-up toward");
  }
}

Task HeroListMgr::ShowLvUpFx() {
  if (IntroMgr* intro = Lobby("play the level-up sound")) intro->EffectSoundPlay(Sfx::LevelUp);
  for (size_t i = 0; i < _fxLvUpLabel.size(); ++i) {
    // The first effect shows at once, the others after 0.5, 1.0 and 1.5 seconds.
    if (i > 0) co_await Wait(kFxStep);
    SetActive(_fxLvUpLabel[i], true);
  }
}

}  // namespace qm
