#pragma once
// The controller of the lobby scene "Intro": the lobby's copies of the two currencies (gold
// and rubies) with their labels and the operations through which lobby controllers add or
// spend them (each a wallet change of the copy, then a label refresh), the three message
// boxes, the display of the selected hero, entering the chosen stage, the lobby music and
// effect sounds, and quitting. When first active it also has the stage map built.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"

namespace eng {
class AudioSource;
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class SoundDataAssetLink;

class IntroMgr : public eng::Behaviour {
 public:
  static constexpr const char* kNoEnergyMessage = "You can't enter due to the lack of energy.";

  IntroMgr();

  static IntroMgr* _introMgr;

  int _myGold = 0;
  int _myRuby = 0;
  int _heroId = 0;
  int _heroLv = 0;
  int _heroHp = 0, _heroPa = 0, _heroPd = 0;
  std::string _heroName, _heroSkill;

  eng::CompRef<eng::Label> _labelMyGold, _labelMyRuby;
  eng::CompRef<eng::Label> _labelHeroSkill, _labelHeroLv, _labelHeroName, _labelHeroBuyCost;
  eng::CompRef<eng::Sprite> _gaugeHp, _gaugeAtk, _gaugeDef;
  eng::ObjRef _heroSlot;
  eng::ObjRef _selectHeroObj;
  eng::ObjRef _warningMessageBox;
  eng::CompRef<eng::Label> _labelWarningMessage;
  eng::ObjRef _infoMessageBox;
  eng::CompRef<eng::Label> _labelInfoMessage;
  eng::ObjRef _infoLvUpMessageBox;
  eng::CompRef<eng::Label> _labelInfoMessageLvUp;
  eng::CompRef<SoundDataAssetLink> _soundDataAssetLink;
  eng::CompRef<eng::AudioSource> _audio;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- currencies: memory and store agree after each; spending never goes below zero ---
  // (the two additions are also the named messages "SubmitGold" and "SubmitEventRuby")
  void UpdateMyAsset();
  void SubmitGold(int _value);
  void SpendGold(int _value);  // nothing at all when less is held
  void SubmitEventRuby(int _value);
  void SpendRuby(int _value);  // nothing at all when less is held
  // The label text of a currency amount: digits grouped by threes, and "0" for nothing.
  static std::string CurrencyText(int value);

  // --- message boxes: the text shows at once, the box leaves 2 s later ---
  eng::Task ShowWarningMessage(std::string _message);
  eng::Task ShowInfoMessage(std::string _message);
  eng::Task ShowInfoMessageLvUp(std::string _message);

  // Rebuilds the hero display from "SelectHero" and the hero's level.
  void CallHeroObject();

  // --- entering a stage ---
  // Spends one energy point and starts the battle's loader; refused (with the energy
  // warning) when there is no energy. Once an entry is on its way, further calls do nothing.
  void GoNextScene();
  void PartRandomWord();
  void AllRandomWord();

  // --- sound, quality, quitting ---
  void BgmCall(int _soundNum, float _volume, bool _loop);
  void EffectSoundPlay(int _soundNum);
  void GameQualitySetting(bool _isGood);
  void GameQuit();

  // --- debug grants ---
  void CheatState();
  void CheatGold(int _value);

 private:
  void Bind();
  void RefreshCurrencyLabels();
  void ShowHeroModel();
  static void SetGaugeWidth(const eng::CompRef<eng::Sprite>& gauge, int grade);
  eng::Task ShowBox(eng::ObjRef box, eng::CompRef<eng::Label> label, std::string message, float y);
  void StartDailyAchievements();

  bool _enteringStage = false;  // an entry has spent its energy; the battle is loading
};

}  // namespace qm
