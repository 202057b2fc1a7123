/*
 * Builds the pages on which a stage is chosen and the popup from which it is started. The popup
 * comes first, because the stage templates and the infinite-dungeon buttons keep a reference to
 * it. BuildStagePages then makes the four group pages and the infinite page, and fills
 * StageInfoMgr's fields with their lists, templates and buttons. The group index 0 to 3 ties
 * everything together: it selects the letter, tint, level name, word range and back-key state, and
 * 4 stands for the infinite page.
 */
#include "game/scenes/LobbyStagePages.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/StageNumbering.h"
#include "game/lobby/BN_InfiniteDungeonInfo.h"
#include "game/lobby/BN_StageInfo.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/ListScroll.h"
#include "game/lobby/PopupInfo_Stage.h"
#include "game/lobby/StageInfoMgr.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/BN_SendMessageWithInt.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

constexpr const char* kGroupLetter = "ABCDE";
// The page's button list sits just below the header: its first row shows at y = 380.
constexpr Vec3 kListAt{0, 390, 0};
// Rows 160 apart from y = -10: five rows show between the header and the footer.
constexpr float kLowestShownRow = -650;

// `group` must be 0 to 4. It is not checked, and the letter becomes part of object names.
std::string Letter(int group) {
  return std::string(1, kGroupLetter[group]);
}

}  // namespace

// Indexes the table directly, so a group outside 0 to 4 reads past it. The order must follow the
// pages: PageState(2) is DungeonC.
LobbyState PageState(int group) {
  constexpr LobbyState kPages[] = {LobbyState::DungeonA, LobbyState::DungeonB, LobbyState::DungeonC,
                                   LobbyState::DungeonD, LobbyState::DungeonE};
  return kPages[group];
}

namespace {

// --- one ordinary stage's button, copied by the stage map ---

SceneObject* BuildStageTemplate(SceneObject* page, int group, SceneObject* popup) {
  // The template stays hidden and sits on the page, not in the list. Its number is empty and its
  // stars and lock are hidden, so a copy has to be filled in and shown.
  SceneObject* bn = Hidden(ButtonImage(page, "Bn_StageTemplate" + Letter(group),
                                       "Lobby_StageButton", {}, kGroupTint[group]));
  auto* info = bn->AddComponent<BN_StageInfo>();
  info->_panelStageInfo = popup;
  info->_labelBnName =
      Text(bn, "Label_StageNum", "", {0, 10}, 110, 60, Title(40))->GetComponent<Label>();
  // The middle star hangs 4 lower than its neighbours, which makes a shallow arc.
  const float xs[3] = {-36, 0, 36}, ys[3] = {-46, -50, -46};
  // The empty slot stays visible and the star is created after it at the same place, so showing
  // star i covers slot i.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    Image(bn, "StarSlot_" + n, "Icon_StarSlotSmall", {xs[i], ys[i]});
    info->_stageStar[i] = Hidden(Image(bn, "Star_" + n, "Icon_StarSmall", {xs[i], ys[i]}));
  }
  info->_imgLock = Hidden(Image(bn, "Img_Lock", "Icon_Lock", {0, 8}));
  return bn;
}

// The cover over a locked group's list, with the control that buys the group open.
void BuildLockCover(SceneObject* page, int group, SceneObject* stageMap) {
  // Meant for groups 1 to 3, as the first group has no cover. For group 1 the text number is 104 +
  // 1 = 105 and the message speaks of level 2.
  const std::string letter = Letter(group);
  SceneObject* cover = Image(page, "Box_StageLock" + letter, "Lobby_LockCover", {0, -40});
  Image(cover, "Icon_CoverLock" + letter, "Icon_LockBig", {0, 190});
  // Groups B, C and D: texts 105 to 107.
  Text(cover, "Label_CoverLock" + letter,
       Tr{104 + group,
          "Level " + std::to_string(group + 1) + " is locked.\nOpen it with 30 rubies."},
       {0, 40}, 600, 120, Title(36));
  // The caption leaves room for the ruby drawn over it.
  SceneObject* buy = CaptionButton(cover, "Bn_UnLockStage" + letter, "Bn_Wide",
                                   Tr{108, "Open      30"}, {0, -120}, Strong(36), kGold);
  Image(buy, "Icon_UnLockRuby" + letter, "Icon_Ruby", {40, 0});
  // The click sends the message by name to the stage map's object, so the string must match the
  // name the receiver uses.
  auto* send = buy->AddComponent<BN_SendMessageWithInt>();
  send->_sendMessageTarget = stageMap;
  send->_message = "UnLockStage";
  send->_value = group - 1;  // groups B, C, D are bought as 0, 1, 2
}

// Builds the page of one group and enters its list and template in `map`. The parts are created
// from back to front: the cover lies over the list, and the header and footer lie over both.
SceneObject* BuildGroupPage(SceneObject* screen, int group, const LobbyControllers& c,
                            SceneObject* popup, StageInfoMgr& map) {
  const std::string letter = Letter(group);
  SceneObject* page =
      PanelRoot(screen, "Panel_Dungeon" + letter, "Lobby_PageBackdrop", {}, kParkedRight);
  SceneObject* list = Node(page, "StagePage" + letter, kListAt);
  SceneObject* templ = BuildStageTemplate(page, group, popup);
  if (group > 0) BuildLockCover(page, group, c.stageMap->Object());
  SceneObject* header = PageHeader(page, "Dungeon" + letter, LevelName(group));
  CloseButton(header, "Bn_Close_Dungeon" + letter, {300, 0}, page, kParkedRight, *c.backKey,
              PageState(group));
  SceneObject* footer = PageFooter(page, "Dungeon" + letter);
  // Whole stages only: the integer division drops words that do not fill a last stage.
  const int stages =
      (stages::kGroupEndWord[group] - stages::kGroupFirstWord[group]) / stages::kWordsPerStage;
  // Five rows show, so the limit of 20 means four buttons a row. The fifth row is at -10 - 4 * 160
  // = -650, the lowest shown; a 21st stage starts a sixth at -810 and needs scrolling.
  if (stages > 20) {  // more rows than the page shows
    auto* scroll = list->AddComponent<ListScroll>();
    scroll->_lowestShown = kLowestShownRow;
    ScrollArrows(footer, letter, scroll);
  }
  // Both tables run from A to D and are indexed by `group`, so their order decides which field of
  // the stage map receives this page.
  ObjRef* panels[] = {&map._panelSelectStagePageA, &map._panelSelectStagePageB,
                      &map._panelSelectStagePageC, &map._panelSelectStagePageD};
  ObjRef* templates[] = {&map._bnstageInfoA, &map._bnstageInfoB, &map._bnstageInfoC,
                         &map._bnstageInfoD};
  *panels[group] = list;
  *templates[group] = templ;
  return page;
}

// --- the infinite-dungeon page ---

SceneObject* BuildInfiniteButton(SceneObject* page, int k, SceneObject* popup) {
  // Cards lie 210 apart, at y = 320, 110, -100 and -310. The word range starts at the first word +
  // 1 because that bound counts from zero, while the end bound is exclusive and is shown as it is:
  // bounds of 0 and 100 would read "1 - 100".
  const std::string n = std::to_string(k);
  SceneObject* bn = ButtonImage(page, "Bn_InfiniteDungeon_" + n, "Lobby_InfiniteCard",
                                {0, 320 - 210.f * static_cast<float>(k)});
  auto* info = bn->AddComponent<BN_InfiniteDungeonInfo>();
  info->_panelStageInfo = popup;
  Image(bn, "Icon_InfiniteDungeon_" + n, "Icon_InfiniteDungeon", {-230, 0}, kGroupTint[k]);
  Text(bn, "Label_InfiniteTitle_" + n, LevelName(k), {20, 45}, 300, 56,
       Strong(40, kInk, Label::Align::Left));
  // Dungeons 0 to 3: texts 109 to 112.
  Text(bn, "Label_InfiniteWords_" + n,
       Tr{109 + k, "All words " + std::to_string(stages::kGroupFirstWord[k] + 1) + " - " +
                       std::to_string(stages::kGroupEndWord[k])},
       {20, -5}, 300, 40, Body(26, kMutedInk, Label::Align::Left));
  // The caption goes with the score: both hide while the dungeon is locked.
  SceneObject* best = Text(bn, "Label_BestScore_" + n, "0", {200, -35}, 150, 70,
                           Fitting(Strong(48, kRuby, Label::Align::Right)));
  Text(best, "Label_BestScoreTitle_" + n, Tr{102, "Best"}, {-180, -15}, 300, 40,
       Body(26, kMutedInk, Label::Align::Left));
  info->_labelBestScore = best->GetComponent<Label>();
  info->_imgLock = Hidden(Image(bn, "Img_LockInfinite_" + n, "Icon_Lock", {240, 30}));
  return bn;
}

SceneObject* BuildInfinitePage(SceneObject* screen, const LobbyControllers& c, SceneObject* popup,
                               StageInfoMgr& map) {
  SceneObject* page = PanelRoot(screen, "Panel_DungeonE", "Lobby_PageBackdrop", {}, kParkedRight);
  for (int k = 0; k < stages::kGroupCount; ++k) {
    // Index k is the group whose words the dungeon asks, so the buttons must keep this order.
    map._infiniteDunBn[k] = BuildInfiniteButton(page, k, popup);
  }
  SceneObject* header = PageHeader(page, "DungeonE", Tr{13, "Infinite dungeon"});
  CloseButton(header, "Bn_Close_DungeonE", {300, 0}, page, kParkedRight, *c.backKey,
              PageState(stages::kGroupCount));
  // No scroll arrows here, since the four cards fit the page.
  PageFooter(page, "DungeonE");
  return page;
}

// Adds the infinite dungeon's parts to the same plate that carries the word list. The heading
// starts empty and the rules start hidden, so neither shows over the words of an ordinary stage.
void BuildInfiniteRules(SceneObject* plate) {
  Text(plate, "Label_QuestInfinite", "", {0, 250}, 560, 120, Title(38, kGold));
  SceneObject* rules =
      Hidden(Image(plate, "Label_QuestInfinite_Rule", "Lobby_RulesPlate", {0, 20}));
  Text(rules, "Label_RuleLines",
       Tr{144,
          "Answer as many questions as you can.\nEach correct answer brings a new monster.\n"
          "The run ends when your hero falls."},
       {}, 520, 220, Body(28));
}

}  // namespace

// Builds the popup shared by the stage buttons and the dungeon cards. It closes to the left, the
// side where it is parked at first; the two positions must stay the same.
SceneObject* BuildStagePopup(SceneObject* screen, const LobbyControllers& c) {
  SceneObject* panel = PanelRoot(screen, "Panel_StageInfo", "Lobby_Dim", kDim, kParkedLeft);
  panel->AddComponent<PopupInfo_Stage>();
  SceneObject* plate = Image(panel, "Plate_StageInfo", "Lobby_PopupPlate", {0, 20});
  Text(plate, "Label_StageInfoTitle", Tr{113, "Words of this stage"}, {0, 430}, 520, 60,
       Strong(40));
  CloseButton(plate, "Bn_Close_StageInfo", {275, 445}, panel, kParkedLeft, *c.backKey,
              &BackKeyMgr::_isStageInfo, &BackKeyMgr::GameStateChangeStageInfoOff);
  // Both columns shrink long texts to fit.
  WordList(plate, {.pos = {-20, 90},
                   .width = 440,
                   .entryX = 245,
                   .words = Fitting(Strong(34, kInk, Label::Align::Left)),
                   .meanings = Fitting(Body(34, kMutedInk, Label::Align::Left))});
  BuildInfiniteRules(plate);
  SceneObject* start = CaptionButton(plate, "Bn_StartStage", "Bn_Wide", Tr{0, "Start"}, {0, -340},
                                     Strong(40), kGreen);
  Clicks(start).OnClick(c.intro, &IntroMgr::GoNextScene);
  Image(plate, "Icon_StartStageEnergy", "Icon_Energy", {-30, -425});
  Text(plate, "Label_StartStageCost", "-1", {30, -425}, 80, 40, Strong(28, kMutedInk));
  return panel;
}

// Needs a finished popup and c.stageMap. The returned order is A to E, which callers rely on when
// they pair an opener with its page by index.
std::array<SceneObject*, 5> BuildStagePages(SceneObject* screen, const LobbyControllers& c,
                                            SceneObject* popup) {
  StageInfoMgr& map = *c.stageMap;
  std::array<SceneObject*, 5> pages{};
  for (int g = 0; g < stages::kGroupCount; ++g) pages[g] = BuildGroupPage(screen, g, c, popup, map);
  // The fixed index holds as long as kGroupCount is 4: the loop fills 0 to 3, and the infinite
  // page takes the last place.
  pages[4] = BuildInfinitePage(screen, c, popup, map);
  return pages;
}

}  // namespace qm::lobbyscene
