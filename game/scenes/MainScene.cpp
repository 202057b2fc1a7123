#include "game/scenes/MainScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "game/battle/AnswerKeys.h"
#include "game/battle/SystemMgr.h"
#include "game/battle/Timer_SendMessage.h"
#include "game/battle/UiGauge.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/core/HeroStateMgr.h"
#include "game/core/SaveProblemNotice.h"
#include "game/scenes/MainScenePanels.h"
#include "game/scenes/MainSceneStudy.h"
#include "game/scenes/SceneKit.h"
#include "game/util/AutoDisable.h"
#include "game/util/BN_SendMessageWithInt.h"
#include "game/util/BN_SpringPosition.h"
#include "game/util/ObjectLink.h"

namespace qm {
using namespace eng;
using namespace kit;
using namespace mainscene;

namespace {

// The fighters stand side by side in the upper half; their boxes' centres.
constexpr float kHeroX = -170, kMonsterX = 170, kFighterY = 320;
constexpr float kFighterSize = 240;
// The four answer buttons, stacked full width in the lower half, above the bottom banner.
constexpr float kFirstAnswerY = -112, kAnswerSpacing = 114;
// The answer text keeps clear of the sign at the button's left end.
constexpr Vec3 kAnswerTextInset{120, 14};

// --- the controller and the objects around it ---

struct BattleController {
  SystemMgr* battle;
  ObjectLink* stars;  // the result stars, shown one by one
};

BattleController BuildController(SceneTree& tree) {
  SceneObject* controller = tree.Create("SystemMgr");
  auto* battle = controller->AddComponent<SystemMgr>();
  controller->AddComponent<AnswerKeys>();
  controller->AddComponent<AudioSource>()->_playOnAwake = false;  // the effect sounds
  return {battle, controller->AddComponent<ObjectLink>()};
}

void BuildSceneServices(SceneTree& tree) {
  SoundTable(tree);
  tree.Create("VoiceAudio")->AddComponent<AudioSource>()->_playOnAwake = false;
  tree.Create("DailyAchieveMgr")->AddComponent<DailyAchieveMgr>();
  SceneLoader(tree, "PreLoading_Main", "Main", 0.3f);
  SceneLoader(tree, "PreLoading_Intro", "Intro", 0.3f);
}

// --- top bar: portrait, score, pause ---

BN_SpringPosition* BuildTopBar(SceneObject* screen, SystemMgr* battle) {
  SceneObject* bar = Image(screen, "TopBar", "Battle_TopBar", {0, 585});
  Image(bar, "HeroPic", "HeroPic_0", {-305, 0});
  Text(bar, "Label_ScoreTitle", Tr{121, "Correct | Hits taken"}, {0, 32}, 320, 30,
       {.size = 20, .color = kGold});
  Text(bar, "Label_Score", "", {0, -10}, 320, 56, Fitting(Outlined(40, kWhite)));
  SceneObject* pause = ButtonImage(bar, "Bn_Pause", "Bn_Pause", {305, 0});
  Clicks(pause).OnClick(battle, &SystemMgr::GamePause);
  auto* slide = pause->AddComponent<BN_SpringPosition>();
  slide->_moveTargetPosition = {0, 0, 0};
  return slide;
}

// --- arena: names, gauges, boxes, models, grave ---

SceneObject* BuildGauge(SceneObject* parent, const std::string& name, Vec3 pos, Color fill) {
  Image(parent, "Frame_" + name, "Gauge_HpFrame", pos);
  SceneObject* gauge = Image(parent, name, "Gauge_HpFill", pos, fill);
  gauge->AddComponent<UiGauge>();
  return gauge;
}

// A fighter's box: the model sits inside it, and the box itself appears, lunges and recoils.
// `forward` points at the opponent.
SceneObject* BuildBox(SceneObject* arena, const char* name, float x, float forward) {
  SceneObject* box = Box(arena, name, {x, kFighterY}, kFighterSize, kFighterSize);
  Image(box, std::string(name) + "_Shadow", "Fighter_Shadow", {0, -105});
  auto* ani = box->AddComponent<Animator>();
  ani->AddState({"HeroAni_Appear", Animator::Motion::Appear, 0.5f});
  ani->AddState({"HeroAni_Attack", Animator::Motion::Attack, 0.45f, {90 * forward, 0}});
  // A hit recoils against its direction: away from the opponent.
  ani->AddState({"HeroAni_Hit", Animator::Motion::Hit, 0.45f, {30 * forward, 0}});
  return Hidden(box);  // the start sequence shows it
}

// The inactive models the controller copies into the boxes, by hero id or monster index.
void BuildModels(SceneObject* arena, const char* linkName, const char* prefix, int count) {
  SceneObject* holder = Node(arena, linkName);
  auto* link = holder->AddComponent<ObjectLink>();
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    SceneObject* model = Image(holder, name, name, {});
    auto* ani = model->AddComponent<Animator>();
    ani->AddState({"Idle", Animator::Motion::Idle, 1.6f, {}, true});
    ani->AddState({"Attack", Animator::Motion::Pulse, 0.3f});
    ani->_defaultState = "Idle";
    link->_object.push_back(Hidden(model));
  }
}

void BuildArena(SceneObject* screen) {
  SceneObject* arena = Node(screen, "Arena");
  const TextStyle name = Fitting(Outlined(28, kWhite));
  Text(arena, "Label_Top_HeroInfo", "", {kHeroX, 500}, 320, 44, name);
  Text(arena, "Label_Top_MonsterInfo", "", {kMonsterX, 500}, 320, 44, name);
  BuildGauge(arena, "Gauge_HpHero", {kHeroX, 462}, kGreen);
  BuildGauge(arena, "Gauge_HpMonster", {kMonsterX, 462}, kRed);
  // Above the question plate: two lines of abilities stand clear of it.
  Text(arena, "Label_AbilityInfo", "", {kHeroX, 190}, 300, 70, Outlined(22, kGold));

  SceneObject* grave = Hidden(Image(arena, "MonsterGrave", "Monster_Grave", {kMonsterX, 300}));
  Node(arena, "EctObjectLink")->AddComponent<ObjectLink>()->_object = {grave};
  SceneObject* heroBox = BuildBox(arena, "HeroBox", kHeroX, 1);
  SceneObject* monsterBox = BuildBox(arena, "MonsterBox", kMonsterX, -1);
  Node(arena, "AnimatorLink")->AddComponent<ObjectLink>()->_object = {heroBox, monsterBox};
  BuildModels(arena, "HeroObjLink", "HeroModel_", HeroStateMgr::kHeroCount);
  BuildModels(arena, "MonsterObjLink", "Monster_", HeroStateMgr::kMonsterCount);
}

// --- effects: shown to play, hidden again by themselves ---

SceneObject* SelfHiding(SceneObject* fx, float seconds, bool tweens = false) {
  auto* off = fx->AddComponent<AutoDisable>();
  off->_delayTime = seconds;
  off->_useTween = tweens;
  return Hidden(fx);
}

// A damage number that rises and fades over a fighter.
SceneObject* FxNumber(SceneObject* parent, const char* name, float x, int size, Color color) {
  const Vec3 at{x, 400};
  SceneObject* fx = Text(parent, name, "", at, 240, 100, Fitting(Outlined(size, color)));
  auto* rise = fx->AddComponent<TweenPosition>();
  rise->_from = at;
  rise->_to = at + Vec3(0, 70);
  rise->_duration = 0.7f;
  auto* fade = fx->AddComponent<TweenAlpha>();
  fade->_delay = 0.4f;
  fade->_duration = 0.4f;
  return SelfHiding(fx, 0.9f, true);
}

// A picture with a caption over it.
SceneObject* FxBadge(SceneObject* parent, const char* name, const char* sprite, Vec3 at,
                     const Tr& caption, Color color) {
  SceneObject* fx = Image(parent, name, sprite, at);
  Text(fx, std::string("Label_") + name, caption, {}, SpriteSize(sprite).x + 40, 60,
       Outlined(34, color));
  return fx;
}

// A ribbon across the screen with its words over it.
SceneObject* FxBanner(SceneObject* parent, const char* name, const char* sprite, const Tr& text,
                      Color color) {
  SceneObject* fx = Image(parent, name, sprite, {0, 240});
  Text(fx, std::string("Label_") + name, text, {0, 8}, 540, 100, Outlined(64, color));
  return fx;
}

// Elements 0 to 7 of "FxObjLink", in the order the controller binds them.
void BuildEffects(SceneObject* screen) {
  SceneObject* fx = Node(screen, "FxObjLink");
  auto* link = fx->AddComponent<ObjectLink>();
  link->_object = {
      FxNumber(fx, "Fx_DamageCountL", kHeroX, 56, kRed),
      FxNumber(fx, "Fx_DamageCountR", kMonsterX, 56, kWhite),
      SelfHiding(FxBanner(fx, "Fx_Clear", "Fx_ClearBanner", Tr{125, "STAGE CLEAR!"}, kGold), 2.0f),
      SelfHiding(FxBanner(fx, "Fx_GameOver", "Fx_GameOverBanner", Tr{126, "GAME OVER"}, kRed),
                 2.0f),
      SelfHiding(FxBadge(fx, "Fx_Critical", "Fx_CriticalBurst", {kMonsterX, 470},
                         Tr{122, "CRITICAL!"}, kGold),
                 0.8f),
      FxNumber(fx, "Fx_CriDamageCountR", kMonsterX, 72, kGold),
      SelfHiding(FxBadge(fx, "Fx_DamageCountShield", "Fx_Shield", {kHeroX, kFighterY},
                         Tr{123, "Blocked"}, kWhite),
                 0.8f),
      SelfHiding(
          FxBadge(fx, "Fx_Rebirth", "Fx_Rebirth", {kHeroX, kFighterY}, Tr{124, "REBIRTH!"}, kGreen),
          1.2f),
  };
}

// --- question, timer and answers ---

void BuildQuestionArea(SceneObject* screen) {
  SceneObject* plate = Image(screen, "Question_Plate", "Question_Plate", {0, 70});
  Text(plate, "Label_Judgment", "", {0, 70}, 640, 50, Outlined(40, kWhite));
  Text(plate, "Label_Question", "", {0, -5}, 660, 84, Fitting(Outlined(64, kWhite)));
  Text(plate, "Label_PronunciationWord", "", {0, -65}, 640, 40,
       {.size = 30, .color = kGold, .fit = true});
}

void BuildTimer(SceneObject* screen, SystemMgr* battle) {
  Image(screen, "Frame_AnswerTimer", "Gauge_TimerFrame", {0, -45});
  SceneObject* bar = Image(screen, "Gauge_AnswerTimer", "Gauge_TimerFill", {0, -45});
  auto* timer = bar->AddComponent<Timer_SendMessage>();
  timer->_timerGauge = bar->GetComponent<Sprite>();
  timer->_gaugeColor = {kGreen, Color::Hex(0xffc43d), kRed};
  timer->_sendMessageTarget = battle->Object();
  timer->_message = "TimeOver";
}

// Button i: a click answers with the word id the controller put in `_value`, a touch marks it
// as selected; element 0 of its link list is the selection stroke, element 1 the sign shown on
// the correct answer.
void BuildAnswerButton(SceneObject* answers, SystemMgr* battle, int i) {
  const std::string n = std::to_string(i);
  const Vec3 at{0, kFirstAnswerY - kAnswerSpacing * static_cast<float>(i)};
  SceneObject* bn = ButtonImage(answers, "Bn_Ex" + n, "Bn_Answer", at);
  auto* answer = bn->AddComponent<BN_SendMessageWithInt>();
  answer->_sendMessageTarget = battle->Object();
  answer->_message = "GetAnswer";
  Clicks(bn).OnPress(battle->Object(), "SelectBnIdGet", n);
  SceneObject* stroke = Image(bn, "Stroke_Ex" + n, "Bn_AnswerStroke", {});
  SceneObject* sign = Image(bn, "Sign_Ex" + n, "Sign_Correct", {-255, 0});
  bn->AddComponent<ObjectLink>()->_object = {Hidden(stroke), Hidden(sign)};
  const Vec3 size = SpriteSize("Bn_Answer");
  Text(bn, "Label_Ex" + n, "", {20, 0}, size.x - kAnswerTextInset.x, size.y - kAnswerTextInset.y,
       {.size = 36, .color = kInk, .bold = true, .fit = true});
}

void BuildAnswers(SceneObject* screen, SystemMgr* battle) {
  SceneObject* answers = Node(screen, "Answers");
  for (int i = 0; i < SystemMgr::kAnswerCount; ++i) BuildAnswerButton(answers, battle, i);
}

}  // namespace

void BuildMainScene(SceneTree& tree) {
  // The long-lived objects first: the controller reads the dungeon flag as it wakes.
  LongLivedObjects(tree);
  BuildSceneServices(tree);
  const BattleController c = BuildController(tree);

  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  Image(screen, "Backdrop", "Battle_Backdrop", {});
  BN_SpringPosition* pauseSlide = BuildTopBar(screen, c.battle);
  BuildArena(screen);
  BuildQuestionArea(screen);
  BuildTimer(screen, c.battle);
  BuildAnswers(screen, c.battle);
  BuildEffects(screen);
  c.stars->_object = BuildResultPanel(screen, c.battle);
  BuildGameOverPanel(screen, c.battle);
  BuildNextStagePanel(screen, c.battle);
  BuildStudyParts(tree, screen, c.battle);
  pauseSlide->_moveTarget = BuildPausePanel(screen, c.battle);
  BuildRatePrompt(tree, screen, c.battle);
  BuildWarningBox(screen);
  SaveProblemNotice::ToReceiver(tree, "SystemMgr", 30);
}

}  // namespace qm
