#include "game/core/DailyAchieveMgr.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

DailyAchieveMgr* DailyAchieveMgr::_dailyAchieveMgr = nullptr;

void DailyAchieveMgr::Awake() {
  _dailyAchieveMgr = this;
}

void DailyAchieveMgr::OnDestroy() {
  if (_dailyAchieveMgr == this) _dailyAchieveMgr = nullptr;
}

void DailyAchieveMgr::Start() {
  // In the battle the counts come from the store here (the lobby loads them as it shows
  // them). The last goal is never counted directly.
  if (Scenes::ActiveName() != "Main") return;
  for (size_t i = 0; i + 1 < _nowCount.size(); ++i) {
    _nowCount[i] = keys::DailyAchieveKey(static_cast<int>(i)).Get();
  }
}

void DailyAchieveMgr::DailyAchieveAddCount(int what) {
  if (what < 0 || what > 3) {
    Log::Error("Daily goal {} cannot be counted", what);
    return;
  }
  if (_nowCount[what] < _achieveCompleteCount[what]) {
    _nowCount[what] += 1;
    keys::DailyAchieveKey(what).Set(_nowCount[what]);
  }
}

}  // namespace qm
