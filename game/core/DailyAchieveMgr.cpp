/*
 * Keeps the daily goals' progress in the player store and, in the lobby, turns it into button
 * looks and rewards. The store is the authority there: ReadNowAchieveCheck rebuilds the counts and
 * ready flags from it, and GetAchieveReward pays only on those flags, so the goals must have been
 * shown before one can be collected. In the battle, Start loads the counts and
 * DailyAchieveAddCount moves them on. Goal 4 has no stored progress; its entry only records
 * whether its reward was taken.
 */
#include "game/core/DailyAchieveMgr.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/ClockTimeText.h"
#include "game/core/PlayerKeys.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

// Points at the instance whose Awake ran last; null before that and once that instance is
// destroyed.
DailyAchieveMgr* DailyAchieveMgr::_dailyAchieveMgr = nullptr;

namespace {

constexpr Color kInProgressTint{0.7f, 0.7f, 0.7f, 1};
constexpr Color kBrightTint{1, 1, 1, 1};
constexpr int kAllGoal = 4;  // the goal for reaching the other four

bool InLobby() {
  return Scenes::ActiveName() == "Intro";
}

}  // namespace

DailyAchieveMgr::DailyAchieveMgr() {
  Handle("DailyAchieveMgrStart", &DailyAchieveMgr::DailyAchieveMgrStart);
  Handle("GetAchieveReward", &DailyAchieveMgr::GetAchieveReward);
}

void DailyAchieveMgr::Awake() {
  _dailyAchieveMgr = this;
  // Taken before any look is drawn: after ShowCollected has put kCollectedSprite on a button, its
  // own sprite could no longer be read back.
  for (int i = 0; i < kGoalCount; ++i) {
    SceneObject* bn = _dailyAchieveBn[i].Get();
    auto* sprite = bn ? bn->GetComponent<Sprite>() : nullptr;
    if (sprite) _bnSprite[i] = sprite->_spriteName;
  }
}

void DailyAchieveMgr::OnDestroy() {
  if (_dailyAchieveMgr == this) _dailyAchieveMgr = nullptr;
}

void DailyAchieveMgr::Start() {
  // In the battle the counts come from the store here (the lobby loads them as it shows
  // them). The last goal is never counted directly.
  if (Scenes::ActiveName() != "Main") return;
  // DailyAchieveAddCount stores the count held here plus one, so with 7 stored for goal 0 and this
  // loop left out, the next step would write 1 over the 7.
  for (size_t i = 0; i + 1 < _nowCount.size(); ++i) {
    _nowCount[i] = keys::DailyAchieveKey(static_cast<int>(i)).Get();
  }
}

void DailyAchieveMgr::DailyAchieveAddCount(int what) {
  if (what < 0 || what >= kAllGoal) {
    Log::Error("Daily goal {} cannot be counted", what);
    return;
  }
  // The count must stop exactly at the target, because ReadNowAchieveCheck offers the reward on
  // equality alone: 11 of 10 would count as reached but never turn ready.
  if (_nowCount[what] < _achieveCompleteCount[what]) {
    _nowCount[what] += 1;
    keys::DailyAchieveKey(what).Set(_nowCount[what]);
  }
  if (InLobby()) ReadNowAchieveCheck();
}

// --- the lobby ---

void DailyAchieveMgr::DailyAchieveMgrStart() {
  const std::string today = ClockTimeText::Today();
  if (keys::kRecDate.Get() != today) {
    keys::Transaction reset;  // the new day's stamp and its fresh goals, saved together
    keys::kRecDate.Set(today);
    _newDay = true;
    // Goal 4 is included, which clears its collected mark.
    for (int i = 0; i < kGoalCount; ++i) keys::DailyAchieveKey(i).Set(0);
    Log::Info("Daily goals: a new day ({}); the goals start again", today);
  }
  ReadNowAchieveCheck();
}

void DailyAchieveMgr::ReadNowAchieveCheck() {
  // ShowReady only ever sets a flag, so flags left from an earlier pass have to be cleared first.
  _isAchieveComplete = {};
  int reached = 0;
  for (int i = 0; i < kAllGoal; ++i) {
    const int count = keys::DailyAchieveKey(i).Get();
    const int target = _achieveCompleteCount[i];
    _nowCount[i] = count;
    // The base look, which a later line may replace: a stored 99 first writes "99/10", then
    // ShowCollected makes it "Complete".
    ShowInProgress(i, std::to_string(count) + "/" + std::to_string(target));
    if (count == target) ShowReady(i);
    if (count == kCollected) ShowCollected(i);
    // Collected goals still count, as 99 is above each target: stored counts 99, 3, 1, 5 against
    // 10, 3, 2, 5 give 3 reached.
    if (count >= target) ++reached;
  }
  _nowCount[kAllGoal] = reached;
  const std::string all = std::to_string(reached) + "/" + std::to_string(_achieveCompleteCount[kAllGoal]);
  ShowInProgress(kAllGoal, all);
  if (reached == _achieveCompleteCount[kAllGoal]) {
    if (keys::DailyAchieveKey(kAllGoal).Get() == kCollected) {
      ShowCollected(kAllGoal);
    } else {
      ShowReady(kAllGoal);
    }
  }
}

void DailyAchieveMgr::SetLook(int goal, bool bright, bool collected) {
  if (SceneObject* bn = _dailyAchieveBn[goal].Get()) {
    if (auto* sprite = bn->GetComponent<Sprite>()) {
      sprite->_color = bright ? kBrightTint : kInProgressTint;
      if (collected) {
        sprite->_spriteName = kCollectedSprite;
      } else if (!_bnSprite[goal].empty()) {
        // Brings the button's own sprite back when a goal leaves the collected look, as on a new
        // day.
        sprite->_spriteName = _bnSprite[goal];
      }
    }
  }
  // The look's background, where the scene has one, shows until the goal is collected.
  if (SceneObject* bg = Engine::Current().Tree().FindAny("Bn_Achieve_Bg_" + std::to_string(goal))) {
    bg->SetActive(!collected);
  }
}

void DailyAchieveMgr::ShowInProgress(int goal, const std::string& text) {
  SetText(_dailyAchieveCountLabel[goal], text);
  SetLook(goal, false, false);
}

void DailyAchieveMgr::ShowReady(int goal) {
  SetText(_dailyAchieveCountLabel[goal], "Get");
  SetLook(goal, true, false);
  _isAchieveComplete[goal] = true;
}

void DailyAchieveMgr::ShowCollected(int goal) {
  SetText(_dailyAchieveCountLabel[goal], "Complete");
  SetLook(goal, true, true);
}

void DailyAchieveMgr::GetAchieveReward(int _what) {
  if (_what < 0 || _what >= kGoalCount) {
    Log::Error("Daily goal {} has no reward", _what);
    return;
  }
  if (!_isAchieveComplete[_what]) return;
  SceneObject* lobby = FindNamed("Daily goals", "IntroMgr", Search::ActiveOnly);
  if (!lobby) return;  // nothing paid, so the goal stays ready
  _isAchieveComplete[_what] = false;
  {
    keys::Transaction collecting;  // the rubies and the goal marked collected, saved together
    lobby->SendMessage("SubmitEventRuby", _rewardRuby[_what]);
    keys::DailyAchieveKey(_what).Set(kCollected);
  }
  // No full redraw is needed: a goal going from its target to 99 counts toward goal 4 both before
  // and after.
  ShowCollected(_what);
  lobby->SendMessage("ShowInfoMessage",
                     "You earned " + std::to_string(_rewardRuby[_what]) + " rubies");
  lobby->SendMessage("EffectSoundPlay", static_cast<int>(Sfx::Reward));
}

}  // namespace qm
