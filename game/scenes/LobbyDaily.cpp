/*
 * Builds two daily features of the lobby, the goals panel and the gift icon, and hands their
 * changing parts to two controllers. The controllers sit on objects of their own in the scene tree
 * and are created first, because the builders store labels and buttons in their fields. A goal's
 * index ties everything about it together: object names, icon, title, reward, controller slots and
 * the argument of its click.
 */
#include "game/scenes/LobbyDaily.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Animator.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/lobby/DailyGoldMgr.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// The plate hangs 15 below the panel's centre, so a plate y of 130 is 115 on the screen once the
// panel is in place.
constexpr Vec3 kPlateAt{0, -15};
// Plate coordinates. The goals start below the band where the lobby's message boxes show
// (y = 195 to 345 on the screen), so that the box a collection shows never covers a goal.
constexpr float kTitleY = 414, kNoteY = 262, kFirstGoalY = 130, kGoalStep = 130;
// The gift's amount sits on a badge at the icon's upper right.
constexpr Vec3 kGiftBadgeAt{36, 38};

constexpr const char* kGoalTitles[DailyAchieveMgr::kGoalCount] = {
    "Win stages", "Flawless clears", "Hero level-ups", "Critical hits", "All four goals"};

// The index i must mean the same goal here as in DailyAchieveMgr, since it picks the reward shown
// and is also what the click passes to GetAchieveReward.
void BuildGoal(SceneObject* plate, int i, float y, DailyAchieveMgr& daily) {
  const std::string n = std::to_string(i);
  SceneObject* bn = ButtonImage(plate, "Bn_Achieve_" + n, "Lobby_GoalRow", {0, y});
  Image(bn, "Icon_Achieve_" + n, "Icon_Goal_" + n, {-212, 0});
  Text(bn, "Label_AchieveTitle_" + n, kGoalTitles[i], {-12, 18}, 276, 40,
       Strong(26, kInk, Label::Align::Left));
  Image(bn, "Icon_AchieveReward_" + n, "Icon_RubySmall", {-134, -24});
  // The amount is written once, at build time, so _rewardRuby must already hold its values when
  // the panel is built. The count label below starts empty and goes to the controller instead.
  Text(bn, "Label_AchieveReward_" + n, std::to_string(daily._rewardRuby[i]), {-78, -24}, 80, 34,
       Strong(24, kRuby, Label::Align::Left));
  Image(bn, "Bn_Achieve_Bg_" + n, "Lobby_GoalCountBg", {190, 0});
  SceneObject* count = Text(bn, "Label_AchieveCount_" + n, "", {190, 0}, 150, 50, Title(30));
  daily._dailyAchieveBn[i] = bn;
  daily._dailyAchieveCountLabel[i] = count->GetComponent<Label>();
  Clicks(bn).OnClick(&daily, &DailyAchieveMgr::GetAchieveReward, i);
}

void BuildGoals(SceneObject* screen, SceneObject* menu, const LobbyControllers& c,
                DailyAchieveMgr& daily) {
  SceneObject* panel = PanelRoot(screen, "Panel_Achieve", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Achieve", "Lobby_TallPlate", kPlateAt);
  Text(plate, "Label_AchieveTitle", "Daily goals", {0, kTitleY}, 420, 70, Strong(44));
  // The close button and the opener below name the same panel and the same back key state;
  // changing one of them means changing the other.
  CloseButton(plate, "Bn_Close_Achieve", {262, kTitleY + 6}, panel, kParkedRight, *c.backKey,
              LobbyState::Achieve);
  Text(plate, "Label_AchieveNote", "Each goal reached pays its rubies.\nThe goals start again every day.",
       {0, kNoteY}, 540, 90, Body(28, kMutedInk));
  for (int i = 0; i < DailyAchieveMgr::kGoalCount; ++i) {
    // Rows run downward from the first: goal 0 at y = 130, goal 1 at 0, goal 4 at -390.
    BuildGoal(plate, i, kFirstGoalY - kGoalStep * static_cast<float>(i), daily);
  }
  SceneObject* open =
      FeatureButton(menu, "Bn_Open_Achieve", "Bn_Achieve", Tr{145, "Goals"}, FeatureSlot::Achieve);
  Opens(open, panel, *c.backKey, LobbyState::Achieve);
}

// The badge is a child of the icon, so amount and icon appear and vanish together.
void BuildGift(SceneObject* menu, DailyGoldMgr& gift) {
  SceneObject* icon =
      FeatureButton(menu, "Bn_DailyGold", "Bn_DailyGift", Tr{146, "Gift"}, FeatureSlot::DailyGold);
  SceneObject* badge = Image(icon, "Badge_DailyGold", "Lobby_Badge", kGiftBadgeAt);
  gift.txGold =
      Text(badge, "Label_DailyGold", "", {0, 1}, 72, 30, Fitting(Title(20)))->GetComponent<Label>();
  auto* pulse = icon->AddComponent<Animator>();
  pulse->AddState({"Pulse", Animator::Motion::Pulse, 1.4f, {}, true});
  // Must repeat the name of the state added above, or the animator has no such state to start in.
  pulse->_defaultState = "Pulse";
  Clicks(icon).OnClick(&gift, &DailyGoldMgr::GetDailyGold);
  gift.iconDailyGold = Hidden(icon);  // shown while the gift is due
}

}  // namespace

void BuildDailyHabits(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneTree& tree = screen->Tree();
  auto* daily = tree.Create("DailyAchieveMgr")->AddComponent<DailyAchieveMgr>();
  auto* gift = tree.Create("DailyGoldMgr")->AddComponent<DailyGoldMgr>();
  BuildGoals(screen, menu, c, *daily);
  BuildGift(menu, *gift);
  // The name without a number is the panel's heading; those ending in 0 to 4 are the goal rows, in
  // the order of kGoalTitles.
  TranslateNamed(screen, {{"Label_AchieveTitle", 5},
                          {"Label_AchieveNote", 167},
                          {"Label_AchieveTitle_0", 162},
                          {"Label_AchieveTitle_1", 163},
                          {"Label_AchieveTitle_2", 164},
                          {"Label_AchieveTitle_3", 165},
                          {"Label_AchieveTitle_4", 166}});
}

}  // namespace qm::lobbyscene
