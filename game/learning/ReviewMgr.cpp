/*
 * Keeps one day's list of due words and the run of study days on the lobby's badges, and hands a
 * study battle to the scene loader. Start, a day change noticed in Update and a press on the
 * review control all pass through Refresh, so both counts belong to the same day number.
 * StartReview puts its words into SystemStateMgr and then calls StartStudyBattle, which carries no
 * words itself.
 */
#include "game/learning/ReviewMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/core/DayNumber.h"
#include "game/core/LanguageDataLoad.h"
#include "game/core/PreLoading.h"
#include "game/core/StageNumbering.h"
#include "game/core/StudyStreak.h"
#include "game/core/WordRecords.h"
#include "game/util/SceneLookup.h"
#include "game/util/SystemStateMgr.h"

namespace qm {
using namespace eng;

ReviewMgr::ReviewMgr() {
  Handle("StartReview", &ReviewMgr::StartReview);
  Handle("StartStudyBattle", &ReviewMgr::StartStudyBattle);
  Handle("Refresh", &ReviewMgr::Refresh);
}

void ReviewMgr::Start() {
  if (auto* state = SystemStateMgr::_systemStateMgr) state->ClearStudy();
  Refresh();
}

void ReviewMgr::Update() {
  // The test is for a different day, not a later one, so a clock set back also brings a recount.
  if (days::Today() != _countedDay) Refresh();
}

void ReviewMgr::Refresh() {
  const int today = days::Today();
  _countedDay = today;
  _due = records::DueForReview(today);
  SetText(_reviewCount, std::to_string(_due.size()));
  SetActive(_reviewBadge, !_due.empty());
  const streak::Run run = streak::Current(today);
  SetText(_streakCount, std::to_string(run.length));
  SetActive(_streakBadge, run.length > 0);
}

void ReviewMgr::StartReview() {
  if (_leaving) return;
  // Recounted before the empty check, since _due may date from an earlier moment of the day.
  Refresh();
  if (_due.empty()) {
    if (SceneObject* lobby = _lobbyController.Get()) {
      lobby->SendMessage("ShowInfoMessage", TranslatedText(kNothingDueText, kNothingDue));
    }
    return;
  }
  // One word due: the weakest other word of its stage joins it.
  const stages::WordRange stage = stages::StageWords(_due.front() / stages::kWordsPerStage);
  std::vector<int> words = records::AtLeastTwo(_due, records::Range(stage.min, stage.max));
  SystemStateMgr* state = SystemStateMgr::_systemStateMgr;
  if (!state) {
    Log::Error("Review: there is no holder to carry the words into the battle");
    return;
  }
  // The words must be in the holder before the loader is enabled below.
  state->SetStudy(StudyKind::Review, std::move(words));
  StartStudyBattle();
}

void ReviewMgr::StartStudyBattle() {
  if (_leaving) return;
  SceneObject* loaderObj = _battleLoader.Get();
  auto* loader = loaderObj ? loaderObj->GetComponent<PreLoading>() : nullptr;
  if (!loader) {
    Log::Error("Lobby: no scene loader for a study battle");
    return;
  }
  // Set after the loader is found, so a failed try can be repeated, while further presses do
  // nothing.
  _leaving = true;  // study costs no energy: the loader alone
  loader->SetEnabled(true);
}

}  // namespace qm
