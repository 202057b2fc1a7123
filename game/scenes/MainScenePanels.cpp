#include "game/scenes/MainScenePanels.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/SystemMgr.h"
#include "game/events/RatePopupMgr.h"
#include "game/scenes/SceneKit.h"
#include "game/util/BN_SpringPosition.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm::mainscene {
using namespace eng;
using namespace kit;

TextStyle Outlined(int size, Color color) {
  return {.size = size,
          .color = color,
          .effect = Label::Effect::Outline,
          .effectColor = {0.08f, 0.08f, 0.12f, 1},
          .bold = true};
}

namespace {

constexpr Color kDim{0, 0, 0, 0.6f};  // above half: it keeps touches off the battle below
// Where the panels wait until they are shown: the result and the next stage's words below
// the screen, the others right of it.
constexpr Vec3 kParkedBelow{0, -1500}, kParkedRight{1500, 0};
// The result's departures, in one row along its bottom: retry, lobby, next.
constexpr float kDepartureY = -410, kDepartureStep = 215;
// The new best score's fanfare starts this long after the marker shows.
constexpr float kNewRecordSoundDelay = 0.4f;
// The game-over panel's and the rating prompt's choices, one above the other.
constexpr float kChoiceStep = 120;

const TextStyle kBody{.size = 30, .color = kInk};
const TextStyle kCaption{.size = 32, .color = kInk, .bold = true};

// A panel: a full-screen dimmed backdrop parked at `parked`, moved by a spring once a control
// or the controller asks.
SceneObject* PanelRoot(SceneObject* screen, const char* name, Vec3 parked) {
  SceneObject* panel = Image(screen, name, "Panel_Dim", parked, kDim);
  panel->AddComponent<SpringPosition>(Vec3{0, 0, 0})->SetEnabled(false);
  return panel;
}

// A captioned button whose click calls `method` of `target`.
template <class T, class R>
SceneObject* ActionButton(SceneObject* parent, const char* name, const char* sprite,
                          const Tr& caption, Vec3 at, T* target, R (T::*method)()) {
  SceneObject* bn = CaptionButton(parent, name, sprite, caption, at, kCaption);
  Clicks(bn).OnClick(target, method);
  return bn;
}

// A button that also glides `panel` to `to` when clicked.
void AlsoSlides(SceneObject* button, SceneObject* panel, Vec3 to) {
  auto* slide = button->AddComponent<BN_SpringPosition>();
  slide->_moveTarget = panel;
  slide->_moveTargetPosition = to;
}

// --- result screen ---

std::vector<ObjRef> BuildStars(SceneObject* group) {
  std::vector<ObjRef> stars;
  const float xs[3] = {-140, 0, 140}, ys[3] = {330, 350, 330};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    Image(group, "StarSlot_" + n, "Result_StarSlot", {xs[i], ys[i]});
    stars.push_back(Hidden(Image(group, "Star_" + n, "Result_Star", {xs[i], ys[i]})));
  }
  return stars;
}

// What a won stage and an infinite dungeon show: the gold, the ruby of a first three-star
// clear, the doubling offer, and per case the stars with the next stage or the score.
std::vector<ObjRef> BuildWinPart(SceneObject* plate, SystemMgr* battle) {
  SceneObject* win = Node(plate, "Result_Win");
  Text(win, "Label_Win", Tr{127, "VICTORY"}, {0, 440}, 600, 90, Outlined(64, kGold));
  Image(win, "Icon_GoldReward", "Icon_GoldLarge", {-130, 190});
  Text(win, "Label_GoldReward", "", {40, 190}, 280, 60,
       {.size = 44, .color = kInk, .align = Label::Align::Left, .bold = true, .fit = true});
  SceneObject* ruby =
      Text(win, "Label_RubyReward", "", {40, 125}, 280, 56,
           {.size = 40, .color = kInk, .align = Label::Align::Left, .bold = true, .fit = true});
  Image(ruby, "Icon_RubyReward", "Icon_RubyLarge", {-170, 0});
  SceneObject* video =
      ActionButton(win, "Bn_SeeAdsGoldDouble", "Bn_AdGold", Tr{132, "Watch a video: double gold"},
                   {0, 40}, battle, &SystemMgr::CallSeeAdsAndDoubleGold);
  // The play sign sits at the button's left end: keep the caption clear of it.
  video->FindChild("Label_Bn_SeeAdsGoldDouble")->SetLocalPosition({28, 0});

  SceneObject* ordinary = Node(win, "BnGroup_Win");
  std::vector<ObjRef> stars = BuildStars(ordinary);
  ActionButton(ordinary, "Bn_GoNext", "Bn_Result", Tr{34, "Next"}, {kDepartureStep, kDepartureY},
               battle, &SystemMgr::GoNextScene);

  SceneObject* infinite = Node(win, "BnGroup_Infinity");
  // The score's caption is the card's title, on the plaque where a stage shows its verdict.
  Text(infinite, "Label_InfinityTitle", Tr{130, "Correct answers"}, {0, 440}, 540, 80,
       Fitting(Outlined(52, kGold)));
  Text(infinite, "Label_QuestionResultInfinity", "", {0, 335}, 400, 90,
       Fitting(Outlined(72, kGold)));
  // Shown once a battle at most, with a fanfare over the result's sound.
  SceneObject* record = Hidden(Text(infinite, "Label_FxNewRecord", Tr{131, "NEW RECORD!"}, {0, 258},
                                    400, 50, Outlined(34, kRed)));
  OneShotSound(record, "Sound_NewRecord", Sfx::Unlock, kNewRecordSoundDelay);
  return stars;
}

void BuildLosePart(SceneObject* plate) {
  SceneObject* lose = Node(plate, "Result_Lose");
  Text(lose, "Label_Lose", Tr{128, "DEFEAT"}, {0, 440}, 600, 90, Outlined(64, kRed));
  Text(lose, "Label_LoseHint", Tr{129, "Study the words and try again!"}, {0, 330}, 600, 50, kBody);
}

void BuildResultSummary(SceneObject* plate) {
  // Left of centre: the missed words' control stands right of it.
  Text(plate, "Label_LvUpInfo", "", {-140, -60}, 240, 56,
       {.size = 36, .color = kInk, .bold = true, .fit = true});
  Text(plate, "Label_QuestionResultTitle", "Questions\nCorrect\nHit rate", {-120, -210}, 280, 150,
       {.size = 32, .color = kInk, .align = Label::Align::Left});
  Text(plate, "Label_QuestionResult", "", {150, -210}, 200, 150,
       {.size = 32, .color = kInk, .align = Label::Align::Right, .bold = true, .fit = true});
}

}  // namespace

std::vector<ObjRef> BuildResultPanel(SceneObject* screen, SystemMgr* battle) {
  SceneObject* panel = PanelRoot(screen, "Panel_Result", kParkedBelow);
  SceneObject* plate = Image(panel, "Plate_Result", "Panel_Result", {});
  std::vector<ObjRef> stars = BuildWinPart(plate, battle);
  BuildLosePart(plate);
  BuildResultSummary(plate);
  // Retry and lobby stand outside the groups: every kind of result offers them.
  ActionButton(plate, "Bn_Retry", "Bn_Result", Tr{35, "Retry"}, {-kDepartureStep, kDepartureY},
               battle, &SystemMgr::GoRetryScene);
  ActionButton(plate, "Bn_GoLobby", "Bn_Result", Tr{37, "Lobby"}, {0, kDepartureY}, battle,
               &SystemMgr::GoIntroScene);
  return stars;
}

void BuildGameOverPanel(SceneObject* screen, SystemMgr* battle) {
  SceneObject* panel = PanelRoot(screen, "Panel_PreResult", kParkedRight);
  SceneObject* plate = Image(panel, "Plate_PreResult", "Panel_PreResult", {});
  Text(plate, "Label_PreResultTitle", Tr{134, "You have fallen"}, {0, 300}, 560, 70,
       Outlined(52, kRed));
  Text(plate, "Label_PreResultHint", Tr{135, "Come back and finish the stage?"}, {0, 225}, 560, 50,
       kBody);
  Image(plate, "Icon_RubyCount", "Icon_RubyLarge", {-50, 140});
  Text(plate, "Label_RubyCount", "0", {60, 140}, 160, 56,
       {.size = 40, .color = kInk, .align = Label::Align::Left, .bold = true, .fit = true});
  ActionButton(plate, "Bn_SpendRubyRebirth", "Bn_Choice", Tr{136, "Come back for 1 ruby"}, {0, 20},
               battle, &SystemMgr::SpendRubyAndRebirth);
  ActionButton(plate, "Bn_SeeAdsRebirth", "Bn_Choice", Tr{137, "Come back free"},
               {0, 20 - kChoiceStep}, battle, &SystemMgr::CallSeeAdsAndRebirth);
  ActionButton(plate, "Bn_GiveUp", "Bn_Choice", Tr{138, "Give up"}, {0, 20 - 2 * kChoiceStep},
               battle, &SystemMgr::GiveUpGame);
}

void BuildNextStagePanel(SceneObject* screen, SystemMgr* battle) {
  SceneObject* panel = PanelRoot(screen, "Panel_NextStageInfo", kParkedBelow);
  SceneObject* plate = Image(panel, "Plate_NextStageInfo", "Panel_NextStageInfo", {});
  // Left of centre: the close control takes the header's right end.
  Text(plate, "Label_NextStageTitle", Tr{133, "Words of the next stage"}, {-24, 430}, 470, 60,
       Outlined(36, kWhite));
  WordList(
      plate,
      {.pos = {-30, 80},
       .width = 480,
       .entryX = 250,
       .words = {.size = 34, .color = kInk, .align = Label::Align::Left, .bold = true, .fit = true},
       .meanings = {
           .size = 34, .color = Color::Hex(0x5c6080), .align = Label::Align::Left, .fit = true}});
  ActionButton(plate, "Bn_StartNextStage", "Bn_Start", Tr{0, "Start"}, {0, -400}, battle,
               &SystemMgr::StartNextScene);
  Clicks(ButtonImage(plate, "Bn_Close_NextStageInfo", "Bn_Close", {256, 432}))
      .OnClick(battle, &SystemMgr::CloseNextStageInfo);
}

SceneObject* BuildPausePanel(SceneObject* screen, SystemMgr* battle) {
  SceneObject* panel = PanelRoot(screen, "Panel_Pause", kParkedRight);
  // Kept below the banner that the pause shows at the top of the screen.
  SceneObject* plate = Image(panel, "Plate_Pause", "Panel_Pause", {0, -160});
  Text(plate, "Label_PauseTitle", Tr{139, "Paused"}, {0, 190}, 500, 70, Outlined(52, kWhite));
  SceneObject* resume = ActionButton(plate, "Bn_PanelPause_Close", "Bn_Choice", Tr{43, "Resume"},
                                     {0, 70}, battle, &SystemMgr::GameReGo);
  AlsoSlides(resume, panel, kParkedRight);
  ActionButton(plate, "Bn_PauseGoLobby", "Bn_Choice", Tr{203, "Back to the lobby"},
               {0, 70 - kChoiceStep}, battle, &SystemMgr::GoLobbyFromPause);
  SceneObject* quit = ActionButton(plate, "Bn_Quit", "Bn_Choice", Tr{140, "Quit the game"},
                                   {0, 70 - 2 * kChoiceStep}, battle, &SystemMgr::GameQuit);
  quit->SetActive(Application::CanQuit());  // a web page cannot close itself
  return panel;
}

void BuildRatePrompt(SceneTree& tree, SceneObject* screen, SystemMgr* battle) {
  SceneObject* rater = tree.Create("RatePopupMgr");
  auto* prompt = rater->AddComponent<RatePopupMgr>();
  prompt->_battleController = battle->Object();
  SceneObject* panel = PanelRoot(screen, "Panel_RatePopup", kParkedRight);
  prompt->panelRatePopup = panel;
  SceneObject* plate = Image(panel, "Plate_RatePopup", "Panel_RatePopup", {0, -60});
  Text(plate, "Label_RateTitle", Tr{141, "Enjoying Quillmoor?"}, {0, 160}, 520, 60,
       Outlined(40, kWhite));
  Text(plate, "Label_RateText", Tr{142, "A rating helps other learners find us."}, {0, 90}, 520, 50,
       kBody);
  ActionButton(plate, "Bn_RateNow", "Bn_Choice", Tr{143, "Rate now"}, {0, -30}, prompt,
               &RatePopupMgr::OpenRatingPage);
  ActionButton(plate, "Bn_NoThanks", "Bn_Choice", Tr{83, "No, thanks"}, {0, -30 - kChoiceStep},
               prompt, &RatePopupMgr::NoThanks);
}

void BuildWarningBox(SceneObject* screen) {
  SceneObject* box = Image(screen, "WarningMessage", "Panel_Warning", {1500, 310});
  Text(box, "LabelWarningMessage", "", {}, 520, 90, Outlined(32, kWhite));
}

}  // namespace qm::mainscene
