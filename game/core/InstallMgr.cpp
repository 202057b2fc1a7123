#include "game/core/InstallMgr.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/PrefStore.h"
#include "engine/services/Random.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StageNumbering.h"

using namespace eng;

namespace qm {

namespace {

// Writes the first-run value the key table gives for key.
void WriteFirstRun(std::string_view key) {
  const keys::KeyInfo* info = keys::FindKey(key);
  if (!info || !info->_firstRun) {
    Log::Error("First run: the key table has no first-run value for '{}'", key);
    return;
  }
  const keys::Value& value = *info->_firstRun;
  if (const int* i = std::get_if<int>(&value)) {
    Prefs::SetInt(key, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    Prefs::SetFloat(key, *f);
  } else {
    Prefs::SetString(key, std::get<std::string>(value));
  }
}

}  // namespace

void InstallMgr::FirstDataCreat() {
  if (auto* label = _labelLoadingInfo.Get()) label->SetText(kCreatingText);
  for (int step = 1; step <= kFirstRunStepCount; ++step) FirstRunStep(step);
  _onInstall = true;
}

void InstallMgr::FirstRunStep(int step) {
  switch (step) {
    case 1:
      WriteWordList();
      break;
    case 2:
      LockStages();
      break;
    case 3:
      for (int k = 0; k < keys::kInfiniteDungeonCount; ++k) {
        WriteFirstRun(keys::InfiniteDungeonKey(k));
      }
      break;
    case 4:
      for (int k = 0; k < keys::kInfiniteDungeonCount; ++k) {
        WriteFirstRun(keys::InfiniteDungeonScoreKey(k));
      }
      break;
    case 5:
      ResetHeroes();
      break;
    case 6:
      OpenFirstStages();
      break;
    case 7:
      for (int g = 0; g < keys::kStageGroupLockCount; ++g) {
        WriteFirstRun(keys::StageGroupLockKey(g));
      }
      break;
    case 8:
      for (auto key : {keys::kMyGold, keys::kMyRuby, keys::kUserAp, keys::kUserApMax}) {
        WriteFirstRun(key);
      }
      break;
    case 9:
      WriteFirstRun(keys::kLastPlayTime);
      WriteFirstRun(keys::kLastChargeTime);
      break;
    case 10:
      Prefs::SetString(keys::kUserId, NewPlayerId());
      break;
    case 11:
      WriteFirstRun(keys::kRecDate);
      break;
    case 12:
      ResetDailyAchievements();
      break;
    case 13:
      WriteFirstRun(keys::kInstall);
      break;
    default:
      Log::Error("First run: there is no step {}", step);
  }
}

void InstallMgr::WriteWordList() const {
  WriteFirstRun(keys::kWordDataVersion);
  if (_defaultWordDataTxt.empty()) {
    Log::Warn("First run: the boot scene carries no word list; \"WordData\" is stored empty");
  }
  Prefs::SetString(keys::kWordData, _defaultWordDataTxt);
}

// Every stage key starts locked; the first stage of each group is opened in step 6.
void InstallMgr::LockStages() {
  for (int n = 0; n < keys::kStageKeyCount; ++n) {
    Prefs::SetInt(keys::StageKey(n), keys::kStageLocked);
  }
}

// No hero is owned; then the first hero is given at its first-run level.
void InstallMgr::ResetHeroes() {
  for (int h = 0; h < keys::kHeroCount; ++h) Prefs::SetInt(keys::HeroKey(h), keys::kHeroNotOwned);
  WriteFirstRun(keys::HeroKey(0));
}

void InstallMgr::OpenFirstStages() {
  WriteFirstRun(keys::kSelectHero);
  WriteFirstRun(keys::StageKey(stages::kGroupFirstStage[0]));
  WriteFirstRun(keys::kSelectStageNum);
  for (int g = 1; g < stages::kGroupCount; ++g) {
    WriteFirstRun(keys::StageKey(stages::kGroupFirstStage[g]));
  }
}

void InstallMgr::ResetDailyAchievements() {
  for (int i = 0; i < keys::kDailyAchieveCount; ++i) WriteFirstRun(keys::DailyAchieveKey(i));
}

std::string InstallMgr::PlayerId(int number, const LocalDateTime& date) {
  return fmt::format("Player{}{}{}", number, date.day, date.month);
}

std::string InstallMgr::NewPlayerId() {
  return PlayerId(Random::Range(kPlayerNumberMin, kPlayerNumberEnd), Clock::Now());
}

}  // namespace qm
