/*
 * Runs the lobby screen: it keeps working copies of gold and rubies, shows the selected hero,
 * slides message boxes in and out, plays sounds and hands over to the battle loader. Awake
 * publishes `_introMgr` and collects the scene's labels and objects by name; Start then fills them
 * from the stored values. HeroListMgr and ShopMgr check prices against `_myGold` and `_myRuby`,
 * pay through the spend and submit methods, and send the box messages by name. The hero display is
 * derived from the stored selection and level, so callers store first and then call
 * CallHeroObject.
 */
#include "game/lobby/IntroMgr.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/core/Amounts.h"
#include "game/core/HeroStateMgr.h"
#include "game/core/Wallet.h"
#include "game/core/PlayerKeys.h"
#include "game/core/PreLoading.h"
#include "game/core/WordDataLoad.h"
#include "game/util/SoundDataAssetLink.h"
#include "game/lobby/ApMgr.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/lobby/StageInfoMgr.h"
#include "game/util/ObjectLink.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

IntroMgr* IntroMgr::_introMgr = nullptr;

namespace {

constexpr float kBoxY = 270, kLvUpBoxY = 220, kBoxParkedX = 1500;
constexpr double kBoxSeconds = 2;

}  // namespace

// Ties message names to methods so that SendMessage can reach them; the strings must match those
// the senders use, such as "ShowWarningMessage" in HeroListMgr and ShopMgr.
IntroMgr::IntroMgr() {
  Handle("ShowWarningMessage", &IntroMgr::ShowWarningMessage);
  Handle("ShowInfoMessage", &IntroMgr::ShowInfoMessage);
  Handle("ShowInfoMessageLvUp", &IntroMgr::ShowInfoMessageLvUp);
  Handle("EffectSoundPlay", &IntroMgr::EffectSoundPlay);
  // The prizes and gifts of controllers beside or below the lobby that pay through it
  // (mini-games, daily goals, mailbox, letters).
  Handle("SubmitGold", &IntroMgr::SubmitGold);
  Handle("SubmitEventRuby", &IntroMgr::SubmitEventRuby);
  Handle("GoNextScene", &IntroMgr::GoNextScene);
  Handle("PartRandomWord", &IntroMgr::PartRandomWord);
  Handle("AllRandomWord", &IntroMgr::AllRandomWord);
  Handle("GameQuit", &IntroMgr::GameQuit);
}

// --- set-up ---

void IntroMgr::Awake() {
  _introMgr = this;
  Bind();
}

void IntroMgr::OnDestroy() {
  if (_introMgr == this) _introMgr = nullptr;
}

// Everything here is found by its name in the scene, so renaming a scene object means changing the
// string too. The methods that move, resize or fill these objects test the references again when
// they use them.
void IntroMgr::Bind() {
  _labelMyGold = ComponentNamed<Label>("Lobby", "Label_MyGold");
  _labelMyRuby = ComponentNamed<Label>("Lobby", "Label_MyRuby");
  _labelHeroSkill = ComponentNamed<Label>("Lobby", "Label_HeroSkill");
  _labelHeroLv = ComponentNamed<Label>("Lobby", "Label_HeroLv");
  _labelHeroName = ComponentNamed<Label>("Lobby", "Label_HeroName");
  _labelHeroBuyCost = ComponentNamed<Label>("Lobby", "Label_HeroBuyCost");
  _gaugeHp = ComponentNamed<Sprite>("Lobby", "Gauge_Hp");
  _gaugeAtk = ComponentNamed<Sprite>("Lobby", "Gauge_ATK");
  _gaugeDef = ComponentNamed<Sprite>("Lobby", "Gauge_DEF");
  _heroSlot = FindNamed("Lobby", "HeroSlot");
  _warningMessageBox = FindNamed("Lobby", "WarningMessage");
  _labelWarningMessage = ComponentNamed<Label>("Lobby", "LabelWarningMessage");
  _infoMessageBox = FindNamed("Lobby", "InfoMessage");
  _labelInfoMessage = ComponentNamed<Label>("Lobby", "LabelInfoMessage");
  _infoLvUpMessageBox = FindNamed("Lobby", "InfoMessageLvUp");
  _labelInfoMessageLvUp = ComponentNamed<Label>("Lobby", "LabelInfoLvUpMessage");
  _audio = Object()->GetComponent<AudioSource>();
  if (!_audio) Log::Error("Lobby: the controller has no audio player for its effect sounds");
}

void IntroMgr::Start() {
  // Comes first so that the copies of gold and rubies are loaded before anything in the lobby
  // compares a price with them.
  UpdateMyAsset();
  CallHeroObject();
  if (auto* stageMap = StageInfoMgr::_stageInfoMgr) {
    stageMap->CreatStageBn();
  } else {
    Log::Error("Lobby: there is no stage map to build");
  }
  StartDailyAchievements();
  BgmCall(Sfx::LobbyMusic, 0, true);
  SetText(ComponentNamed<Label>("Lobby", "LabelUserId"), keys::kUserId.Get());
  // EffectSoundPlay needs this reference; until it is set, a requested effect is only logged.
  _soundDataAssetLink = SoundDataAssetLink::_soundDataAssetLink;
}

void IntroMgr::StartDailyAchievements() {
  DailyAchieveMgr* daily = DailyAchieveMgr::_dailyAchieveMgr;
  if (!daily) {
    Log::Info("Lobby: no daily-achievement controller to start");
    return;
  }
  daily->Object()->SendMessage("DailyAchieveMgrStart");
}

// --- currencies ---

std::string IntroMgr::CurrencyText(int value) {
  return value == 0 ? std::string("0") : FormatGrouped(value);
}

void IntroMgr::UpdateMyAsset() {
  // Replaces the copies with the stored amounts, which is how a change made directly in the store
  // reaches the lobby.
  _myGold = Wallet::Stored(Currency::Gold);
  _myRuby = Wallet::Stored(Currency::Ruby);
  RefreshCurrencyLabels();
}

void IntroMgr::RefreshCurrencyLabels() {
  SetText(_labelMyGold, CurrencyText(_myGold));
  SetText(_labelMyRuby, CurrencyText(_myRuby));
}

void IntroMgr::SubmitGold(int _value) {
  // The copy is handed to the wallet along with the amount, so memory and store change in one call
  // and the label follows.
  Wallet::Add(Currency::Gold, _myGold, _value);
  RefreshCurrencyLabels();
}

void IntroMgr::SpendGold(int _value) {
  // A refused payment changes nothing, so the labels are redrawn only when the wallet reports
  // success.
  if (Wallet::Spend(Currency::Gold, _myGold, _value)) RefreshCurrencyLabels();
}

void IntroMgr::SubmitEventRuby(int _value) {
  Wallet::Add(Currency::Ruby, _myRuby, _value);
  RefreshCurrencyLabels();
}

void IntroMgr::SpendRuby(int _value) {
  if (Wallet::Spend(Currency::Ruby, _myRuby, _value)) RefreshCurrencyLabels();
}

// --- message boxes ---

Task IntroMgr::ShowWarningMessage(std::string _message) {
  return ShowBox(_warningMessageBox, _labelWarningMessage, std::move(_message), kBoxY);
}

Task IntroMgr::ShowInfoMessage(std::string _message) {
  return ShowBox(_infoMessageBox, _labelInfoMessage, std::move(_message), kBoxY);
}

Task IntroMgr::ShowInfoMessageLvUp(std::string _message) {
  return ShowBox(_infoLvUpMessageBox, _labelInfoMessageLvUp, std::move(_message), kLvUpBoxY);
}

// Sequences are neither queued nor cancelled: a later message replaces the text at once, and
// the box leaves when the earliest running sequence ends.
Task IntroMgr::ShowBox(ObjRef box, CompRef<Label> label, std::string message, float y) {
  // The box, label and text are taken by value because this coroutine outlives its caller's
  // arguments while it waits.
  SetText(label, std::move(message));
  if (SceneObject* b = box.Get()) b->SetLocalPosition({0, y, 0});
  co_await Wait(kBoxSeconds);
  // The box is looked up again, since it may have been destroyed during the wait. With messages at
  // 0 s and 1 s, the first sequence parks the box at 2 s, so the second text is seen for one
  // second.
  if (SceneObject* b = box.Get()) b->SetLocalPosition({kBoxParkedX, y, 0});
}

// --- hero display ---

void IntroMgr::CallHeroObject() {
  // The id is read first because the level key and every figure below depend on it.
  _heroId = keys::kSelectHero.Get();
  _heroLv = keys::HeroKey(_heroId).Get();
  _heroHp = HeroStateMgr::HeroHp(_heroId, _heroLv);
  _heroPa = HeroStateMgr::HeroPa(_heroId, _heroLv);
  _heroPd = HeroStateMgr::HeroPd(_heroId, _heroLv);
  _heroName = HeroStateMgr::HeroName(_heroId);
  _heroSkill = HeroStateMgr::HeroSkillInfo(_heroId);
  SetText(_labelHeroSkill, _heroSkill);
  SetText(_labelHeroLv, "LV." + std::to_string(_heroLv));
  SetText(_labelHeroName, _heroName);
  // In full, however high the level: the price is never wrapped.
  SetText(_labelHeroBuyCost, FormatGrouped(HeroStateMgr::HeroLevelUpPrice(_heroId, _heroLv)));
  // The grades come in the order health, attack, defence, matching the three gauges below.
  const auto grades = HeroStateMgr::HeroGaugeState(_heroId);
  SetGaugeWidth(_gaugeHp, grades[0]);
  SetGaugeWidth(_gaugeAtk, grades[1]);
  SetGaugeWidth(_gaugeDef, grades[2]);
  ShowHeroModel();
}

void IntroMgr::SetGaugeWidth(const CompRef<Sprite>& gauge, int grade) {
  Sprite* sprite = gauge.Get();
  if (!sprite) return;
  // Grade 0 still leaves a stub 12 wide, and each grade adds a third of 158: grade 1 gives 64.67,
  // cut to 64, and grade 3 gives the full 170.
  const float width = static_cast<float>(grade) / 3.0f * 158.0f + 12.0f;
  LayoutRect::Of(sprite->Object())._width = static_cast<float>(TruncatedToInt(width));
}

void IntroMgr::ShowHeroModel() {
  SceneTree& tree = Engine::Current().Tree();
  // The old model goes before the new one is looked up, and the reference is cleared with it, so a
  // failed lookup leaves an empty slot and not the wrong hero.
  if (SceneObject* shown = _selectHeroObj.Get()) tree.Destroy(shown);
  _selectHeroObj = nullptr;
  SceneObject* linkObj = FindNamed("Lobby", "HeroObjLink");
  auto* link = linkObj ? linkObj->GetComponent<ObjectLink>() : nullptr;
  SceneObject* model = link ? link->At(_heroId) : nullptr;
  SceneObject* slot = _heroSlot.Get();
  if (!model || !slot) {
    Log::Error("Lobby: no model of hero {} to show", _heroId);
    return;
  }
  SceneObject* copy = tree.Instantiate(*model, slot);
  // The copy hangs under the slot, so zero position and unit scale place it exactly where the slot
  // is, whatever transform the model had.
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalScale({1, 1, 1});
  copy->SetActive(true);
  _selectHeroObj = copy;
}

// --- entering a stage ---

void IntroMgr::GoNextScene() {
  if (_enteringStage) {
    Log::Info("Lobby: the stage is already being entered");
    return;
  }
  ApMgr* energy = ApMgr::_apMgr;
  SceneObject* loaderObj = FindNamed("Lobby", "PreLoading");
  auto* loader = loaderObj ? loaderObj->GetComponent<PreLoading>() : nullptr;
  if (!energy || !loader) {
    Log::Error("Lobby: no energy manager or battle loader; the stage cannot be entered");
    return;
  }
  // This call also takes the energy point, so it stands after all the other checks: a missing
  // loader must not cost the player energy.
  if (!energy->ApCheckAndApCount()) {
    StartCoroutine(ShowWarningMessage(kNoEnergyMessage));
    return;
  }
  // Set only after the energy is spent, so a refused attempt can be repeated, while a second press
  // during loading spends nothing more.
  _enteringStage = true;
  // Enabling the loader is what starts it.
  loader->SetEnabled(true);
}

void IntroMgr::PartRandomWord() {
  if (_enteringStage) return;  // the battle already loads with the range it was given
  // The range is stored before GoNextScene because the loader may start inside that call. Here it
  // covers word ids 0 to 4.
  keys::kMinWordNum.Set(0);
  keys::kMaxWordNum.Set(4);
  GoNextScene();
}

void IntroMgr::AllRandomWord() {
  // As above, a battle that is already loading must keep its range.
  if (_enteringStage) return;
  auto* words = WordDataLoad::_wordDataLoad;
  if (!words) {
    Log::Error("Lobby: there is no word database for a range of all words");
    return;
  }
  keys::kMinWordNum.Set(0);
  keys::kMaxWordNum.Set(words->_lastTextIdNum - 1);
  GoNextScene();
}

// --- sound, quality, quitting ---

void IntroMgr::BgmCall(int _soundNum, float /*_volume*/, bool _loop) {
  // The music's volume is the stored music setting, whatever the caller asks.
  SceneObject* bgm = Engine::Current().Tree().Create("BGM");
  // Each call builds a new object with its own player and does not stop music started by an
  // earlier call.
  auto* player = bgm->AddComponent<AudioSource>();
  player->_loop = _loop;
  player->_volume = keys::kBgmVolume.Get();
  // Looked up by name and not through `_soundDataAssetLink`, because Start calls this method
  // before it fills that reference.
  SceneObject* tableObj = FindNamed("Lobby", "SoundDataAssetLink");
  auto* table = tableObj ? tableObj->GetComponent<SoundDataAssetLink>() : nullptr;
  if (table) player->SetClip(table->Clip(_soundNum));
  // Clip, volume and looping have to be set by now, since the player starts with them on the next
  // line.
  bgm->SetActive(false);
  bgm->SetActive(true);  // switching the object on starts the player
}

void IntroMgr::EffectSoundPlay(int _soundNum) {
  auto* table = _soundDataAssetLink.Get();
  auto* audio = _audio.Get();
  if (!table || !audio) {
    Log::Info("Lobby: effect sound {} has no table or player", _soundNum);
    return;
  }
  // All lobby effects share one player, so a new effect takes over the clip of the previous one.
  audio->SetClip(table->Clip(_soundNum));
  audio->Play();
}

void IntroMgr::GameQualitySetting(bool _isGood) {
  Application::SetVSyncCount(_isGood ? 1 : 0);
  Application::SetTargetFrameRate(_isGood ? 60 : 30);
}

void IntroMgr::GameQuit() {
  Application::Quit();
}

// --- debug grants ---

void IntroMgr::CheatState() {
  // Stages 0 to 17 get three stars and stage 18 gets one.
  for (int n = 0; n <= 17; ++n) keys::StageKey(n).Set(3);
  keys::StageKey(18).Set(1);
}

void IntroMgr::CheatGold(int _value) {
  struct Span {
    int first, last, opened;  // cleared with one star; `opened` then open (-1: none)
  };
  constexpr Span kSpans[] = {{0, 18, 19}, {19, 37, 38}, {38, 56, 57}, {57, 75, -1}};
  if (_value == 0) {
    Wallet::SetStored(Currency::Gold, 100000);
    Wallet::SetStored(Currency::Ruby, 1500);
  } else if (_value >= 1 && _value <= 4) {
    // Values 1 to 4 pick a span: 2 takes the second, marks stages 19 to 37 with one star and opens
    // stage 38 with 0. The last span opens nothing.
    const Span& span = kSpans[_value - 1];
    for (int n = span.first; n <= span.last; ++n) keys::StageKey(n).Set(1);
    if (span.opened >= 0) keys::StageKey(span.opened).Set(0);
  } else if (_value == 5) {
    // Sets every hero to level 1, which also brings a higher level back down to 1.
    for (int h = 0; h < HeroStateMgr::kHeroCount; ++h) keys::HeroKey(h).Set(1);
  }
}

}  // namespace qm
