/*
 * The day stamp in the store decides whether a gift is due: Start compares it with today's and,
 * when they differ, works out the amount and shows the icon. GetDailyGold pays that amount through
 * the lobby controller and writes the stamp. _newDay joins the two, set by Start and cleared
 * before the payment.
 */
#include "game/lobby/DailyGoldMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Label.h"
#include "game/core/ClockTimeText.h"
#include "game/core/PlayerKeys.h"
#include "game/lobby/IntroMgr.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

DailyGoldMgr* DailyGoldMgr::instance = nullptr;

void DailyGoldMgr::Awake() {
  instance = this;
}

void DailyGoldMgr::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int DailyGoldMgr::RewardForProgress() {
  int reward = 10;
  // The scan ends at the first stage with a value below 1: stages 0 to 2 cleared and 3 not gives 2
  // * 50 + 10 = 110.
  for (int n = 0; n < kStagesScanned && keys::StageKey(n).Get() >= 1; ++n) reward = n * 50 + 10;
  return reward;
}

void DailyGoldMgr::Start() {
  if (keys::kRecDateDailyGold.Get() == ClockTimeText::Today()) {
    _newDay = false;
    return;
  }
  _newDay = true;
  dailyGoldReward = RewardForProgress();
  Log::Info("dailyGoldReward: {}", dailyGoldReward);
  SetActive(iconDailyGold, true);
  SetText(txGold, std::to_string(dailyGoldReward));
}

void DailyGoldMgr::GetDailyGold() {
  if (!_newDay) return;  // collected already (or not due)
  IntroMgr* intro = IntroMgr::_introMgr;
  // Leaving before _newDay is cleared keeps the gift due.
  if (!intro) {
    Log::Error("Daily gift: no lobby controller to pay the gold");
    return;
  }
  _newDay = false;
  {
    keys::Transaction collecting;  // the gold and today's stamp, saved together
    intro->SubmitGold(dailyGoldReward);
    keys::kRecDateDailyGold.Set(ClockTimeText::Today());
  }
  intro->Object()->SendMessage("ShowInfoMessage",
                               "Charged " + FormatGrouped(dailyGoldReward) + " Gold.");
  intro->EffectSoundPlay(Sfx::Reward);
  SetActive(iconDailyGold, false);
}

}  // namespace qm
